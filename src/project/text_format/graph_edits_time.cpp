// Keys made on fields, clips and tracks made and taken out.

#include "project/text_format/graph_edits.h"

#include <algorithm>
#include <functional>
#include <set>
#include <stdexcept>

#include "graph/type_ids.h"
#include "project/text_format/class_layouts.h"
#include "project/text_format/graph_edits_support.h"
#include "project/text_format/source_numbers.h"
#include "project/text_format/source_printer.h"
#include "project/text_format/subtree_text.h"
#include "project/text_format/time_notation.h"
#include "project/text_format/vocabulary.h"

namespace zf {

using namespace graph_edits_detail;

// ---- curves ----

StructureChange GraphEdits::keyAt(int item, std::size_t field, std::int32_t time, const std::vector<std::int32_t>& values)
{
    const doc::Node& n = node(item);
    const ClassLayout& layout = layoutOf(n.typeId);
    if (field >= n.fields.size())
        refuse(nameOf(n) + " has no field " + std::to_string(field));
    const LayoutField& entry = layout.fields[field];
    const doc::Field& f = n.fields[field];
    if (entry.kind != BlobField::Parameter && entry.kind != BlobField::OwnValue)
        refuse("'" + entry.name + "' cannot be animated");
    // One value is needed per component, in component order, because the value's index also picks
    // the curve.
    if (values.size() != entry.shape.componentCount())
        refuse("'" + entry.name + "' takes " + std::to_string(entry.shape.componentCount()) + " values");
    // A curve's keys hold fixed24 values for every kind of field (a colour's channel 255 is
    // 255.0).
    const auto valueText = [](std::int32_t v) { return formatFixed24(v); };
    LineEdits edits;
    if (f.mode == ModeAnimated && f.syncTracks.empty()) {
        for (std::size_t c = 0; c < f.curves.size(); ++c) {
            const std::vector<doc::Key>& keys = f.curves[c].keys;
            const auto same = std::find_if(keys.begin(), keys.end(), [&](const doc::Key& k) { return k.time == time; });
            if (same != keys.end()) {
                const SourcePlace place = lines_.placeOf(same->pos);
                const std::string& line = lines_.line(place);
                // In "key TIME VALUE" the value is token 2. Replacing just that token leaves the
                // written time and whatever follows the value as they were.
                edits.replace(place, replaceToken(line, lineTokens(line).at(2), valueText(values[c])));
                continue;
            }
            // Finds the first key after the new time, which relies on keys being in time order.
            // With keys at 0, 100 and 300, a key at 200 goes on the line of the one at 300,
            // pushing it down. With no later key it goes below the last.
            const auto later = std::find_if(keys.begin(), keys.end(), [&](const doc::Key& k) { return k.time > time; });
            const SourcePlace neighbour = lines_.placeOf((later == keys.end() ? keys.back() : *later).pos);
            // The notation of the key before it, or after it when that one is musical and the
            // key before is written in seconds (a curve's first key is often a bare 0).
            const auto timeToken = [&](const doc::Key& k) { return lineTokens(lines_.line(lines_.placeOf(k.pos))).at(1).text; };
            // Before the first key there is no earlier one to imitate, so the later key sets the
            // notation. When no later key exists, this picks the last key of the curve.
            std::string like = timeToken(later == keys.begin() ? *later : *(later - 1));
            if (later != keys.end() && later != keys.begin()) {
                const std::string after = timeToken(*later);
                // A time counts as musical if it contains '@' or 'b', as "@3" and "0bar" do. So
                // between "0" and "@3" the new key is written like "@3".
                const auto musical = [](const std::string& t) { return t.find_first_of("@b") != std::string::npos; };
                if (!musical(like) && musical(after))
                    like = after;
            }
            const std::string key = "key " + timeText(time, like, TimeSlot::KeyTime, tempo_) + " " + valueText(values[c]);
            edits.insert(neighbour.file, later == keys.end() ? neighbour.line + 1 : neighbour.line,
                         {styled(lines_.indentOf(neighbour), key)});
        }
        return done(edits);
    }
    // An animated field with sync tracks did not enter the branch above and is refused here, along
    // with links and expressions.
    if (f.mode != ModeConstant || f.expression || !f.syncTracks.empty())
        refuse("'" + entry.name + "' takes its value from elsewhere: make it a constant first");
    // A constant becomes a curve with the one key, its time in bars when it lies on a beat.
    const std::string timeWritten = timeText(time, "0bar", TimeSlot::KeyTime, tempo_);
    writeField(item, field, [&](int indent, int step) {
        // A scalar needs two lines, the curve and its key. Several components need an outer
        // "curves" line and then two lines each, with keys two steps in, so a field of two
        // components takes five lines.
        if (entry.shape.isScalar())
            return std::vector<std::string>{styled(indent, entry.name + " = curve"),
                                            styled(indent + step, "key " + timeWritten + " " + valueText(values[0]))};
        std::vector<std::string> lines = {styled(indent, entry.name + " = curves")};
        for (std::size_t c = 0; c < values.size(); ++c) {
            lines.push_back(styled(indent + step, entry.shape.componentNames[c] + " = curve"));
            lines.push_back(styled(indent + 2 * step, "key " + timeWritten + " " + valueText(values[c])));
        }
        return lines;
    }, edits);
    return done(edits);
}

// ---- the timeline ----

SourcePlace GraphEdits::trackInsertPlace(std::size_t track, std::int32_t start) const
{
    const doc::Track& t = compiled_.document.timeline.at(track);
    for (const doc::Clip& c : t.clips)
        if (c.start > start)
            return lines_.placeOf(c.pos);
    if (!t.clips.empty()) {
        const SourcePlace last = lines_.placeOf(t.clips.back().pos);
        return {last.file, last.line + 1};
    }
    // An empty track has no clip to measure from, so the place is the line right under its header.
    const SourcePlace head = lines_.placeOf(t.pos);
    return {head.file, head.line + 1};
}

// A clip names its root by label, so a root without one is given a label in the same set of edits
// as the new line. Track numbers count from 0 here and from 1 in messages.
StructureChange GraphEdits::addClip(std::size_t track, int root, std::int32_t start, std::int32_t end)
{
    if (track >= compiled_.document.timeline.size())
        refuse("there is no track " + std::to_string(track + 1));
    // Equal edges are refused too, so a clip has a length of at least one step.
    if (end <= start)
        refuse("a clip ends after it starts");
    LineEdits edits;
    std::vector<std::string> made;
    const std::string label = labelOrMake(root, edits, made);
    const doc::Track& t = compiled_.document.timeline[track];
    const SourcePlace at = trackInsertPlace(track, start);
    // Existing clips set the indentation. In an empty track it is one step deeper than the track's
    // header.
    const int indent = t.clips.empty() ? lines_.indentOf(lines_.placeOf(t.pos)) + lines_.indentStep(at.file)
                                       : lines_.indentOf(lines_.placeOf(t.clips.front().pos));
    const std::string line = "clip " + label + " from " + clipEdgeText(start, "@1", tempo_) + " to " +
                             clipEdgeText(end, "@1", tempo_);
    edits.insert(at.file, at.line, {styled(indent, line)});
    return done(edits);
}

// Removes just the clip's line, so the node it plays stays in the graph.
StructureChange GraphEdits::removeClip(std::size_t track, std::size_t clip)
{
    const std::vector<doc::Track>& timeline = compiled_.document.timeline;
    if (track >= timeline.size() || clip >= timeline[track].clips.size())
        refuse("no clip " + std::to_string(clip + 1) + " on track " + std::to_string(track + 1));
    const SourcePlace place = lines_.placeOf(timeline[track].clips[clip].pos);
    LineEdits edits;
    edits.remove(place.file, place.line, place.line);
    return done(edits);
}

// Copies the clip's source line and changes only its two times, so whatever follows the end time
// carries over. The copy starts where the original ends.
StructureChange GraphEdits::duplicateClip(std::size_t track, std::size_t clip)
{
    const std::vector<doc::Track>& timeline = compiled_.document.timeline;
    if (track >= timeline.size() || clip >= timeline[track].clips.size())
        refuse("no clip " + std::to_string(clip + 1) + " on track " + std::to_string(track + 1));
    const doc::Clip& c = timeline[track].clips[clip];
    const SourcePlace place = lines_.placeOf(c.pos);
    std::string text = lines_.line(place);
    // Counting from 0, the start is token 3 and the end is token 5, so a line needs at least six
    // tokens before they can be read.
    const std::vector<Token> tokens = lineTokens(text);
    // clip ROOT from START to END ...: the copy from END, as long, each time in its notation.
    if (tokens.size() < 6)
        refuse("line " + std::to_string(place.line) + " of " + place.file + " is not a clip");
    // A clip from 100 to 300 has a length of 200, so its copy runs from 300 to 500.
    const std::int32_t length = c.end - c.start;
    // The end is replaced before the start because the tokens were located in the unchanged line.
    // A new start of another length would move the end away from its recorded position. The new
    // start reuses the old end's text as written, so the two clips meet without rounding.
    text = replaceToken(text, tokens[5], clipEdgeText(c.end + length, tokens[5].text, tempo_));
    text = replaceToken(text, tokens[3], tokens[5].text);
    LineEdits edits;
    edits.insert(place.file, place.line + 1, {text});
    return done(edits);
}

// Adds an empty track below the whole block of the last one, clips included. If there are no
// tracks, it also writes the timeline section that holds them.
StructureChange GraphEdits::addTrack()
{
    const std::vector<doc::Track>& timeline = compiled_.document.timeline;
    LineEdits edits;
    if (!timeline.empty()) {
        const SourceBlock last = lines_.blockOf(timeline.back().pos);
        edits.insert(last.file, last.last + 1, {styled(last.indent, "track")});
        return done(edits);
    }
    // A timeline section before the sections that follow it, or at the end.
    const std::string& main = lines_.mainPath();
    // One past the last line means appending, which stands if the search finds no section to go
    // before.
    int at = lines_.lineCount(main) + 1;
    for (int n = 1; n <= lines_.lineCount(main); ++n) {
        const std::string& text = lines_.line({main, n});
        const std::vector<Token> tokens = lineTokens(text);
        if (indentOfLine(text) == 0 && tokens.size() == 1 &&
            (tokens[0].text == settingsWord || tokens[0].text == syncWord || tokens[0].text == controlsWord)) {
            at = n;
            break;
        }
    }
    edits.insert(main, at, {std::string(timelineWord), styled(lines_.indentStep(main), "track")});
    return done(edits);
}

// Takes out the track's whole block, so its clips go with its header while the nodes they name
// remain. Tracks after it move down one index, so a track number held by a caller may then mean
// another track.
StructureChange GraphEdits::removeTrack(std::size_t track)
{
    const std::vector<doc::Track>& timeline = compiled_.document.timeline;
    if (track >= timeline.size())
        refuse("there is no track " + std::to_string(track + 1));
    const SourceBlock block = lines_.blockOf(timeline[track].pos);
    LineEdits edits;
    edits.remove(block.file, block.first, block.last);
    return done(edits);
}

} // namespace zf
