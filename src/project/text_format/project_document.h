#pragma once
// A project as the text format sees it: the blob's content with nodes as a tree and
// references to nodes either by label (from a source) or by item index (from a blob).
// The blob decoder and the source parser build it; the blob encoder and the source
// printer write it out.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "graph/blob_records.h"
#include "graph/parameter_source.h"
#include "project/text_format/source_error.h"

namespace zf {
struct FieldExpression;
}

namespace zf::doc {

// A node of the same section, named by label, by item index, or both once resolved.
struct Ref {
    std::string label;
    int index = 0;          // item index; 0 until known
    SourcePos pos;          // where a source names it
    std::size_t offset = 0; // where a blob names it
};

// Every real number is kept as its fixed24 step count, so nothing is lost on the way.
struct Key {
    std::int32_t time = 0;
    std::int32_t value = 0;
    std::int32_t tension = 0;
    std::int32_t bias = 0;
    std::int32_t continuity = 0;
    std::uint8_t inKind = 0;
    std::uint8_t outKind = 0;
    SourcePos pos;
};

struct Curve {
    std::int32_t before = 0; // mapper kinds
    std::int32_t after = 0;
    std::vector<Key> keys;
    SourcePos pos;
};

// The value of one field of a node's layout.
struct Field {
    std::uint8_t mode = ModeConstant;  // parameters and own values
    std::vector<std::int32_t> numbers; // the constant's components, or the Int32 field's value
    std::vector<Curve> curves;         // mode 1: one per component
    Ref link;                          // mode 2
    std::string text;                  // String
    std::vector<std::uint8_t> pixels;  // Pixels
    SourcePos pos;
    // Arithmetic written in a float field, until the compiler builds its nodes and links the
    // field to them (field_expression.h).
    std::shared_ptr<const FieldExpression> expression;
    // Sync tracks that drive the field, one per component; the compiler reads each into the
    // component's curve (project/sync/sync_tracks.h).
    std::vector<std::string> syncTracks;
    // Live controls that drive the field in the studio, one per component (`control "NAME"`);
    // the blob holds their defaults as the field's constant.
    std::vector<std::string> controls;
};

struct Node {
    int typeId = 0;
    std::string label;          // empty when the node has none
    std::vector<Field> fields;  // one per field of the class's layout, in layout order
    std::vector<Node> children; // become the node's inputs, in order
    SourcePos pos;
    bool generated = false;     // built by the compiler from a field's expression, not written
};

struct Link {
    Ref target;
    Ref source;
    std::int32_t position = 0;
    SourcePos pos;
};

struct Clip {
    Ref root;
    std::int32_t start = 0; // fixed24 steps
    std::int32_t end = 0;
    std::int32_t offset = 0;
    std::int32_t scale = 1024;
    SourcePos pos;
};

struct Track {
    std::vector<Clip> clips;
    SourcePos pos;
};

// A setting binding. Bindings past the sixth are not checked by the loader and may hold any
// number; such a binding has no label and keeps its number as the index.
struct Binding {
    Ref node;
    SourcePos pos;
};

// A numbered graph: the main project or the loading screen.
struct Section {
    std::vector<Node> roots;
    std::vector<Link> links;
    SourcePos pos;
};

// Where a source's sync tracks are saved (a path prefix, relative to the source: files are
// PREFIX_name.track) and how many rows a beat has.
inline constexpr std::int32_t maxRowsPerBeat = 64;

struct SyncSetup {
    std::string tracks = "sync/sync";
    std::int32_t rowsPerBeat = 8;
    SourcePos pos;
};

// A number of an expression that the blob's steps of 1/1024 do not hold exactly: one written
// (0.0001) or one the compiler works out (the reciprocal of a divisor, a constant part), as
// meant and as kept, for the warnings.
struct SteppedNumber {
    double meant = 0;
    std::int32_t steps = 0;
    double divisor = 0; // when it is 1 / divisor, taken for a division
    SourcePos pos;
};

// A knob, fader or key of a MIDI controller, or a value an OSC sender sends, by name: where it
// comes from, the range it is mapped to, how fast it follows, and what plays without it.
struct ControlMapping {
    enum Source : std::uint8_t { ControlChange, Note, PitchBend, Osc };
    std::string name;
    Source source = ControlChange;
    int number = 0;      // the controller or the note
    int channel = 0;     // 1 to 16; 0 for any
    std::string address; // an OSC address
    int argument = 0;    // which of the OSC message's arguments
    double low = 0, high = 1;
    int smoothMs = 0;    // 0: the value follows at once; else a one-pole filter of that time
    double fallback = 0; // its `default`: the value the blob holds
    SourcePos pos;
};

struct Document {
    std::optional<Section> loadingScreen;
    Section graph;
    std::vector<Track> timeline;
    std::vector<Binding> settings;
    SyncSetup sync;
    std::vector<ControlMapping> controls;
    SourcePos timelinePos;
    SourcePos settingsPos;
    std::vector<SteppedNumber> steppedNumbers; // from a source's expressions
};

// How deep nodes may nest: as deep as a blob may.
inline constexpr int maxNodeDepth = blob::maxNodeDepth;

// Calls `visit` for every node of the section in item order (a node before its children),
// with its item index from 1.
void forEachNode(Section& section, const std::function<void(Node&, int)>& visit);
void forEachNode(const Section& section, const std::function<void(const Node&, int)>& visit);

// Item index -> node; entry 0 is empty.
std::vector<Node*> itemTable(Section& section);
std::vector<const Node*> itemTable(const Section& section);

// The item index named by a label or by "#N", or 0 when nothing matches.
int findItem(const Section& section, std::string_view name);
// How many nodes the tree under `node` holds, itself included: items are numbered in tree
// order, so its tree holds the items from its own to that many after.
int treeSize(const Node& node);

} // namespace zf::doc
