#pragma once
// Structural edits of a project's source: nodes added, wired, unwired, moved among inputs,
// deleted, duplicated, renamed; curves and clips made. Each is worked out from the compiled
// project and its files' texts as a change of whole lines in the file where the node (or its
// parent, clip or link) is written, indented as that file indents, every new line laid out
// with styleLine and every field written only where it differs from its class's default,
// as the decompiler writes it. The answer is the new text of each file the edit changes; the
// caller compiles it (SourceEditor::replaceTexts), which refuses what the project does not
// take with the compiler's message.
//
// Inputs are a node's children followed by the links into it, in the order the loader puts
// them (inputsOf). Connecting a node moves it under its new parent when it is a root that
// nothing else names (no clip, link, binding, field or expression), and otherwise writes a
// `links` line; unwiring a child makes it a root (nothing is lost), unwiring a link takes
// the link's line out. A child written in or taken out moves the positions of the links into
// its parent that stood after it, so that they keep their place among the children.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "project/text_format/project_compiler.h"
#include "project/text_format/source_blocks.h"

namespace zf {

struct TempoMap;

// The new texts of the files an edit changes, and what the author is to be told about it.
struct StructureChange {
    std::map<std::string, std::string> texts;
    std::vector<std::string> notes;
    // The node the edit made, in the edited project: its item, or its label when it has one
    // (a new root); neither when the edit made none.
    int item = 0;
    std::string label;
};

// One input of a node: a child written under it, or a link line naming it as the target.
struct InputSlot {
    int item = 0;
    int child = -1; // index among the node's children, or -1
    int link = -1;  // index among the section's links, or -1
};

// The names (labels) in a value written after a field's `=` (a link, an expression), each
// replaced by what `rename` gives; function names and the letters of numbers stay.
std::string renameIdentifiers(std::string_view value, const std::function<std::string(const std::string&)>& rename);

class GraphEdits {
public:
    GraphEdits(const CompiledProject& compiled, const std::map<std::string, std::string>& texts,
               std::string mainPath, const TempoMap& tempo);

    std::vector<InputSlot> inputsOf(int item) const;
    // The item whose child `item` is, 0 for a root.
    int parentOf(int item) const;

    // A new node of the class as a root, written after the root `near` belongs to (in its
    // file), or at the end of the main file's graph; a new root gets a label made from its
    // class's name.
    StructureChange addRoot(int typeId, int near);
    // A new node of the class as input `slot` of `parent`.
    StructureChange addInput(int parent, std::size_t slot, int typeId);

    // `from` becomes input `slot` of `to` (appended past the last input).
    StructureChange connect(int from, int to, std::size_t slot);
    // A field of `to` reads `from`'s value: `FIELD = link LABEL`.
    StructureChange linkField(int to, std::size_t field, int from);
    // A field follows a sync track: `FIELD = sync "NAME"`.
    StructureChange syncField(int item, std::size_t field, const std::string& track);
    // Input `slot` of `parent` unwired: a child becomes a root, a link's line goes.
    StructureChange disconnect(int parent, std::size_t slot);
    // A linked field back to its default.
    StructureChange unlinkField(int item, std::size_t field);
    // A single-valued field follows a new control: a line mapping `source` (its kind, number,
    // channel or address) under a free name made from the node and field, with a range
    // around the field's value and that value as its default, goes into the `controls`
    // section (made at the end of the main file when there is none), and the field is
    // written `control "NAME"`.
    StructureChange learnControl(int item, std::size_t field, const doc::ControlMapping& source);
    // The field becomes a curve of `keys` (the curve's own clock, fixed24 values); a field
    // that is a curve already keeps its keys outside the span the new ones cover.
    StructureChange recordCurve(int item, std::size_t field, const std::vector<doc::Key>& keys);
    // The child at `from` moved to `to` among the node's children.
    StructureChange moveChild(int parent, std::size_t from, std::size_t to);

    // What deleting `item` takes with it: empty when the node is bypassed (it has exactly one
    // input, of its own family, which takes its place); otherwise every node of its subtree,
    // then the links, clips and fields that name them.
    std::vector<std::string> deletion(int item) const;
    StructureChange remove(int item);
    // A copy of the node and everything under it, as a new root after its tree, each label
    // given a free suffix.
    StructureChange duplicate(int item);
    // The node's label becomes `label` (a node without one gets it), and every link, clip,
    // binding, linked field and expression that names it follows.
    StructureChange rename(int item, const std::string& label);

    // The subtree as source text at the left margin, as the author wrote it, with a comment
    // line naming each node outside it that a field links to, and the value it has now, for
    // a paste elsewhere.
    std::string copyText(int item) const;
    // Source text (one or more nodes at the left margin) as new roots after the root `near`
    // belongs to, or as input `slot` of `parent` when parent is not 0. Labels already taken
    // get a suffix; a link to a label the project lacks becomes the value the copy's comment
    // gave it (or the field's default).
    StructureChange paste(std::string_view text, int near, int parent = 0, std::size_t slot = 0);

    // A key at `time` (the curve's own clock, in steps) with `values` (one per component): a
    // constant field becomes a curve (`curves`, one per component, for a vector or colour)
    // with that one key, a curve gets the key (replacing one at that time).
    StructureChange keyAt(int item, std::size_t field, std::int32_t time, const std::vector<std::int32_t>& values);

    // A clip of the root `root` (labelled first if it has no label) on `track`, in time order.
    StructureChange addClip(std::size_t track, int root, std::int32_t start, std::int32_t end);
    StructureChange removeClip(std::size_t track, std::size_t clip);
    // A copy of the clip right after it, as long, on the same track.
    StructureChange duplicateClip(std::size_t track, std::size_t clip);
    // A new empty track after the last (a timeline section made when there is none).
    StructureChange addTrack();
    // The track and its clips.
    StructureChange removeTrack(std::size_t track);

    // A label no node has yet, made from `base` (a class name is lowered: Torus -> torus, then
    // torus2, torus3 ...), also avoiding `taken`.
    std::string freeLabel(std::string_view base, const std::vector<std::string>& taken = {}) const;

private:
    struct Named; // the lines that name a label
    const doc::Node& node(int item) const;
    const doc::Section& graph() const { return compiled_.document.graph; }
    int rootOf(int item) const;
    bool namedElsewhere(const doc::Node& n) const;
    std::string labelOrMake(int item, LineEdits& edits, std::vector<std::string>& made) const;
    void renameUses(const std::string& from, const std::string& to, LineEdits& edits) const;
    void shiftLinks(int parent, std::size_t child, int by, LineEdits& edits) const;
    int childIndent(int parent) const;
    SourcePlace childInsertPlace(int parent, std::size_t slot) const;
    SourcePlace rootInsertPlace(int near, bool& blankBefore, int& indent) const;
    void insertAsRoot(int near, std::vector<std::string> lines, LineEdits& edits) const;
    // The lines a field is written on, as `lines(indent, step)` makes them at the field's
    // indentation and the file's step: in place of what the field has written, or where a
    // field left out goes.
    using FieldLines = std::function<std::vector<std::string>(int indent, int step)>;
    void writeField(int item, std::size_t field, const FieldLines& lines, LineEdits& edits) const;
    void setFieldValue(int item, std::size_t field, const std::string& value, LineEdits& edits) const;
    void takeFieldOut(int item, std::size_t field, LineEdits& edits) const;
    SourcePlace linksInsertPlace(std::string& header) const;
    SourcePlace trackInsertPlace(std::size_t track, std::int32_t start) const;
    StructureChange done(const LineEdits& edits, std::vector<std::string> notes = {}) const;

    const CompiledProject& compiled_;
    const std::map<std::string, std::string>& texts_;
    SourceLines lines_;
    const TempoMap& tempo_;
    std::vector<const doc::Node*> items_;
    std::vector<int> parents_;
};

} // namespace zf
