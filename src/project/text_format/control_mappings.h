#pragma once
// The `controls` section: live controls by name, each a line
//
//   NAME = SOURCE [range LOW HIGH] [linear | smooth MS] [default VALUE]
//
// where SOURCE is `cc N [channel C]` (a controller's value), `note N [channel C]` (a key's
// velocity, 0 when let go), `pitchbend [channel C]`, or `osc "ADDRESS" [argument I]` (the
// I-th argument of the messages sent to that address). The value taken, a position 0 to 1
// (MIDI's own range; an OSC number held to it), is mapped onto LOW..HIGH (default 0 to 1), followed
// at once or through a one-pole filter of MS milliseconds, and DEFAULT (LOW unless given) is
// what plays without a controller: the blob holds it as the constant of every field that
// writes `control "NAME"`. A vector or colour field takes NAME.x, NAME.y ... (its components'
// names), as sync tracks do.

#include "project/text_format/class_layouts.h"
#include "project/text_format/project_document.h"
#include "project/text_format/token_cursor.h"

namespace zf {

inline constexpr int maxSmoothMs = 10000;
inline constexpr int maxOscArgument = 255;

// One line of the section; a LineFailure names the column of a problem.
doc::ControlMapping parseControlLine(TokenCursor& cursor);

// Gives each field that follows controls their defaults as its constant; a control no line
// of the section maps, or a name given twice, is a diagnostic at its place.
void applyControlDefaults(doc::Document& document, const OperatorCatalog& catalog, Diagnostics& diagnostics);

// Where a control comes from, as its line writes it: "cc 7 channel 2", "note 36",
// "pitchbend", "osc \"/xy\" argument 1".
std::string controlSourceText(const doc::ControlMapping& mapping);

// The default as a field of `shape` stores it: fixed24 steps, an integer, a colour byte.
std::int32_t storedControlValue(const ValueShape& shape, double value);

} // namespace zf
