// Live controls written into the source: a control learnt for a field, a take recorded into
// the field's curve.

#include "project/text_format/graph_edits.h"

#include <algorithm>
#include <cmath>

#include "project/text_format/control_mappings.h"
#include "project/text_format/graph_edits_support.h"
#include "project/text_format/source_numbers.h"
#include "project/text_format/source_printer.h"
#include "project/text_format/tempo_map.h"
#include "project/text_format/time_notation.h"
#include "project/text_format/vocabulary.h"

namespace zf {

using namespace graph_edits_detail;

namespace {

// Takes a plain number and scales it to the 1/1024 steps that formatFixed24 expects, rounding to
// the nearest step: 1.5 goes in as 1536. Callers pass unscaled values, so a raw fixed field has to
// be divided by 1024 first.
std::string number(double value) { return formatFixed24(static_cast<std::int32_t>(std::lround(value * 1024))); }

// A range that holds the field's value with room to move both ways: 0 to twice it (or to 1
// for 0), mirrored for a negative value.
std::pair<double, double> rangeAround(double value)
{
    // A value of 2.5 gives 0 to 5 and -3 gives -6 to 0, so the lower bound comes first for either
    // sign and the current value sits in the middle.
    if (value > 0)
        return {0, 2 * value};
    if (value < 0)
        return {2 * value, 0};
    // Doubling zero would leave a range of no width, so zero gets one of its own.
    return {0, 1};
}

} // namespace

// Makes two changes in one set of edits: the field's text becomes a reference to a named control,
// and a line defining that control is added. They go to done together because the reference means
// nothing without the definition. Every refusal comes before the first edit.
StructureChange GraphEdits::learnControl(int item, std::size_t field, const doc::ControlMapping& source)
{
    const doc::Node& n = node(item);
    const ClassLayout& layout = layoutOf(n.typeId);
    if (field >= n.fields.size())
        refuse(nameOf(n) + " has no field " + std::to_string(field));
    const LayoutField& entry = layout.fields[field];
    const doc::Field& f = n.fields[field];
    // A control drives one number, so a field of several components is refused even when its kind
    // would allow it.
    if ((entry.kind != BlobField::Parameter && entry.kind != BlobField::OwnValue) || !entry.shape.isScalar())
        refuse("'" + entry.name + "' is not a single value: map each of its components in the controls section");
    if (f.mode != ModeConstant || f.expression)
        refuse("'" + entry.name + "' takes its value from elsewhere: make it a constant first");
    // The name: the node's label (or class) and the field, made free among the controls.
    std::string base = (n.label.empty() ? layout.name : n.label) + "." + entry.name;
    // The first name tried has no suffix and later ones count from 2: with "lamp.size" taken, the
    // next candidate is "lamp.size2".
    std::string name = base;
    const auto taken = [&](const std::string& candidate) {
        return std::any_of(compiled_.document.controls.begin(), compiled_.document.controls.end(),
                           [&](const doc::ControlMapping& m) { return m.name == candidate; });
    };
    for (int k = 2; taken(name); ++k)
        name = base + std::to_string(k);
    // Fixed fields are stored in 1/1024 steps, so a stored 1536 becomes 1.5 here and other kinds
    // are used as they are. The range and the default below both come from this value, so the
    // default falls inside the range.
    const double value = entry.shape.number == NumberKind::Fixed ? f.numbers[0] / 1024.0 : f.numbers[0];
    const auto [low, high] = rangeAround(value);
    const std::string line = "\"" + name + "\" = " + controlSourceText(source) + " range " + number(low) + " " + number(high) +
                             " default " + number(value);
    LineEdits edits;
    setFieldValue(item, field, "control \"" + name + "\"", edits);
    // With controls already present, the new line follows the last one, in that control's file and
    // at its indentation, which may not be the main file.
    if (!compiled_.document.controls.empty()) {
        const SourcePlace last = lines_.placeOf(compiled_.document.controls.back().pos);
        edits.insert(last.file, last.line + 1, {styled(lines_.indentOf(last), line)});
    } else {
        const std::string& main = lines_.mainPath();
        const int end = lines_.lineCount(main);
        std::vector<std::string> lines;
        // A blank line sets the new section apart, unless the file is empty or already ends in
        // one.
        if (end > 0 && !lines_.line({main, end}).empty())
            lines.push_back("");
        lines.push_back(std::string(controlsWord));
        lines.push_back(styled(lines_.indentStep(main), line));
        edits.insert(main, end + 1, lines);
    }
    StructureChange change = done(edits, {"'" + entry.name + "' of " + nameOf(n) + " follows " + controlSourceText(source) +
                                          " as the control \"" + name + "\""});
    change.item = item;
    return change;
}

// Writes a take into a field in one of two ways: a field that is already one plain curve keeps its
// keys outside the take's span, and any other field is replaced whole. The keys have to arrive in
// time order, since the first and last are read as the ends of the span.
StructureChange GraphEdits::recordCurve(int item, std::size_t field, const std::vector<doc::Key>& keys)
{
    const doc::Node& n = node(item);
    const LayoutField& entry = layoutOf(n.typeId).fields.at(field);
    if (!entry.shape.isScalar())
        refuse("'" + entry.name + "' is not a single value: a take records one curve");
    if (keys.empty())
        refuse("the take holds no keys");
    const doc::Field& f = n.fields.at(field);
    const auto keyLine = [&](const doc::Key& k) {
        const std::string options = keyOptionsText(k);
        return "key " + timeText(k.time, "0", TimeSlot::KeyTime, tempo_) + " " + formatFixed24(k.value) +
               (options.empty() ? "" : " " + options);
    };
    LineEdits edits;
    // Merging needs exactly one curve with no sync tracks. Anything else, a constant or a link
    // included, takes the branch that rewrites the field.
    const bool curve = f.mode == ModeAnimated && f.syncTracks.empty() && f.curves.size() == 1;
    if (!curve) {
        // The whole field becomes the curve.
        writeField(item, field, [&](int indent, int step) {
            std::vector<std::string> lines = {styled(indent, entry.name + " = curve")};
            for (const doc::Key& k : keys)
                lines.push_back(styled(indent + step, keyLine(k)));
            return lines;
        }, edits);
        return done(edits);
    }
    // A curve already: the keys in the take's span give way to the take's.
    const std::vector<doc::Key>& old = f.curves[0].keys;
    // Both ends belong to the span. With old keys at 0, 100, 200 and 300 and a take from 100 to
    // 200, the keys at 100 and 200 go, and the new ones are written before the key at 300.
    const std::int32_t from = keys.front().time, to = keys.back().time;
    std::optional<SourcePlace> insertAt;
    int indent = 0;
    for (const doc::Key& k : old) {
        const SourcePlace place = lines_.placeOf(k.pos);
        indent = lines_.indentOf(place);
        // Keys before the span match neither branch and stay untouched. Only the first key after
        // it sets the insertion place, which keeps the written keys in time order.
        if (k.time >= from && k.time <= to)
            edits.remove(place.file, place.line, place.line);
        else if (k.time > to && !insertAt)
            insertAt = place;
    }
    // No old key lies after the take, so it goes below the last old key's line, even if that line
    // is itself being removed.
    if (!insertAt) {
        const SourcePlace last = lines_.placeOf(old.back().pos);
        insertAt = SourcePlace{last.file, last.line + 1};
    }
    std::vector<std::string> lines;
    for (const doc::Key& k : keys)
        lines.push_back(styled(indent, keyLine(k)));
    edits.insert(insertAt->file, insertAt->line, lines);
    return done(edits);
}

} // namespace zf
