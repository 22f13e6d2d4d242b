/*
 * Draws the studio's inspector and keeps three things in step: the editor's source, the running
 * demo and the journal of unsaved edits. Item numbers, counted in tree order, tie a document's
 * node to its running operator. Each frame draw runs the timeline, the curve view, the node list,
 * the selected node's fields and the pending questions, and writes the journal last. A dragged
 * value goes straight to the running operator and reaches the editor when let go; undo, merges and
 * restored edits instead reload the run from the editor through replay.
 */
#include "shell/studio_inspector.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <vector>

#include "files/whole_file.h"
#include "graph/field_access.h"
#include "graph/type_ids.h"
#include "playback/demo_run.h"
#include "playback/live_project.h"
#include "playback/time_control.h"
#include "project/project_loader.h"
#include "project/text_format/class_layouts.h"
#include "project/text_format/source_editor.h"
#include "shell/name_search.h"
#include "shell/studio_drawing.h"
#include "shell/studio_layout.h"

namespace zf {

namespace {

// The name shown in lists and matched by the search: item 7 of a class Blur reads "#7 Blur", or
// "sky (Blur)" once labelled sky. The type id must be a known one, as the lookup's result is used
// unchecked.
std::string nodeName(const doc::Node& node, int item)
{
    const std::string cls = findType(node.typeId)->name;
    return node.label.empty() ? "#" + std::to_string(item) + " " + cls : node.label + " (" + cls + ")";
}

// A node's place: its label, or its item number (a script's # starts a comment).
std::string nodePlace(const doc::Node& node, int item)
{
    return "node:" + (node.label.empty() ? std::to_string(item) : node.label);
}

// The middle of the first of `count` widgets side by side (a vector's x), from the width the
// next item will take; call before drawing it.
float firstComponentMiddle(std::size_t count)
{
    // Takes the gaps out, then halves one component's width: three components in 308 pixels with
    // gaps of 4 leave 300, so 100 each and a middle at 50.
    const float inner = ImGui::GetStyle().ItemInnerSpacing.x;
    const auto n = static_cast<float>(count);
    return (ImGui::CalcItemWidth() - inner * (n - 1)) / n / 2;
}

// Works on the last item's rectangle, so it must follow its widget before another item is drawn. A
// widget out of view gets no mark.
void markFirstComponent(StudioPlaces& places, const std::string& name, float middle)
{
    if (!ImGui::IsItemVisible())
        return;
    places.mark(name, ImVec2(ImGui::GetItemRectMin().x + middle, (ImGui::GetItemRectMin().y + ImGui::GetItemRectMax().y) / 2));
}

// Asks about the last item drawn, so it too must come after the widget it explains. The note goes
// through "%s" so that a percent sign in it is printed as it is.
void tooltip(const LayoutField& entry)
{
    if (!entry.note.empty() && ImGui::IsItemHovered())
        ImGui::SetTooltip("%s", entry.note.c_str());
}

// Edits a constant in place; answers whether the widget changed it this frame.
bool constantWidget(const LayoutField& entry, std::vector<std::int32_t>& numbers)
{
    // The shape chooses the widget: bytes are edited as a colour, a scalar with named values as a
    // list, and the rest as drag boxes. `numbers` holds the stored integers both on the way in and
    // on the way out.
    const ValueShape& shape = entry.shape;
    const char* label = entry.name.c_str();
    // A byte field must hold four numbers, as both loops below go through four.
    if (shape.number == NumberKind::Byte) {
        float rgba[4];
        for (int i = 0; i < 4; ++i)
            rgba[i] = static_cast<float>(numbers[static_cast<std::size_t>(i)]) / 255.0f;
        if (!ImGui::ColorEdit4(label, rgba))
            return false;
        for (int i = 0; i < 4; ++i)
            numbers[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(std::lround(rgba[i] * 255.0f));
        return true;
    }
    if (!entry.values.empty() && shape.isScalar()) {
        // Stays -1 when the stored number has no name; the list then shows "(a number)" and keeps
        // that number until a choice is made.
        int current = -1;
        for (std::size_t i = 0; i < entry.values.size(); ++i)
            if (entry.values[i].value == numbers[0])
                current = static_cast<int>(i);
        const char* preview = current >= 0 ? entry.values[static_cast<std::size_t>(current)].name : "(a number)";
        bool changed = false;
        if (ImGui::BeginCombo(label, preview)) {
            for (std::size_t i = 0; i < entry.values.size(); ++i)
                if (ImGui::Selectable(entry.values[i].name, static_cast<int>(i) == current)) {
                    numbers[0] = entry.values[i].value;
                    changed = true;
                }
            ImGui::EndCombo();
        }
        return changed;
    }
    const int n = static_cast<int>(numbers.size());
    if (shape.number == NumberKind::Int)
        return ImGui::DragScalarN(label, ImGuiDataType_S32, numbers.data(), n, 0.2f);
    // These fields are stored in 1024ths: 1536 is shown as 1.500, and a typed 0.3 becomes 307.2,
    // rounded to 307. The numbers are converted back after a change alone, so drawing the widget
    // does not alter them.
    std::vector<float> values(numbers.size());
    for (std::size_t i = 0; i < numbers.size(); ++i)
        values[i] = static_cast<float>(numbers[i] / 1024.0);
    if (!ImGui::DragScalarN(label, ImGuiDataType_Float, values.data(), n, 0.01f, nullptr, nullptr, "%.3f"))
        return false;
    for (std::size_t i = 0; i < numbers.size(); ++i)
        numbers[i] = static_cast<std::int32_t>(std::lround(values[i] * 1024.0));
    return true;
}

} // namespace

// Whether the edit in progress is this very widget's. Component and key count for keys alone, so a
// constant's caller leaves them out.
bool StudioInspector::isActive(int item, std::size_t field, bool isKey, std::size_t component, std::size_t key) const
{
    return active_ && active_->item == item && active_->field == field && active_->isKey == isKey &&
           (!isKey || (active_->component == component && active_->key == key));
}

StudioInspector::StudioInspector(const std::string& sourcePath, StudioPlaces& places)
    : path_(sourcePath), places_(places), journalPath_(journalPathOf(sourcePath))
{
    openEditor();
    // Edits a session left unsaved (a crash, a kill), offered back.
    std::ifstream in(journalPath_, std::ios::binary);
    // No journal is the usual case: the last session left nothing unsaved.
    if (!in)
        return;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        offered_ = readJournal(text, journalPath_);
    } catch (const JournalError& e) {
        message_ = std::string(e.what()) + " (left as it is)";
        return;
    }
    if (!offered_.empty())
        message_ = "a session ended with unsaved edits in " + std::to_string(offered_.size()) +
                   " file(s): restore them or discard them (below)";
}

// Mirrors the unsaved edits to a file beside the source, or removes that file when there are none.
void StudioInspector::keepJournal()
{
    // While the last session's edits are still on offer the file must stay untouched, or this
    // session's journal would replace the only copy on disk. An unchanged revision needs no new
    // write.
    if (!editor_ || !offered_.empty() || editor_->revision() == journaled_)
        return;
    // Noted before the write, so that a failing disk is reported once for each revision and not
    // tried again every frame.
    journaled_ = editor_->revision();
    try {
        if (editor_->unsaved().empty())
            std::filesystem::remove(journalPath_);
        else
            writeWholeFile(journalPath_, journalText(editor_->journal()));
    } catch (const std::exception& e) {
        message_ = std::string("the unsaved edits cannot be kept beside the source: ") + e.what();
    }
}

// Asks what to do with the edits found at the start. It shows until one of the buttons is pressed;
// either answer empties `offered_`, which is what lets keepJournal write again.
void StudioInspector::drawJournalOffer(DemoRun& run)
{
    if (offered_.empty() || !editor_)
        return;
    ImGui::Separator();
    ImGui::TextWrapped("%s", "Unsaved edits from a session that ended without saving them:");
    for (const JournalEntry& e : offered_)
        ImGui::BulletText("%s", e.file.c_str());
    if (ImGui::Button("restore them")) {
        try {
            // Edits whose place can no longer be found are listed as lost while the others are
            // restored, and the run is then loaded with the result.
            const SourceEditor::Reread restored = editor_->restore(offered_);
            message_ = "restored the unsaved edits of " + std::to_string(restored.kept) + " place(s)";
            for (const std::string& lost : restored.lost)
                message_ += "\ncould not restore: " + lost;
            replay(run);
        } catch (const std::exception& e) {
            message_ = e.what();
        }
        offered_.clear();
        journaled_ = ~std::uint64_t(0); // written (or removed) again at once
    }
    places_.markItem("journal:restore");
    ImGui::SameLine();
    if (ImGui::Button("discard them")) {
        offered_.clear();
        journaled_ = ~std::uint64_t(0); // written (or removed) again at once
        std::error_code ignored;
        // The overload with an error code does not throw, so a journal that is already gone does
        // no harm here.
        std::filesystem::remove(journalPath_, ignored);
        message_ = "discarded the unsaved edits of the last session";
    }
    places_.markItem("journal:discard");
}

// Called with `discarded` set when the author gives up the edits. Otherwise the journal outlives
// the session if something is unsaved, and the next start offers it.
void StudioInspector::endSession(bool discarded)
{
    if (!offered_.empty())
        return; // never answered: they stay for the next start
    std::error_code ignored;
    if (discarded || !hasUnsavedEdits())
        std::filesystem::remove(journalPath_, ignored);
}

StudioInspector::~StudioInspector() = default;

// Follows a change of the source on disk. The drag in progress and the open curve view are dropped
// first, because they name items and fields by number and those numbers may now mean something
// else. If the source could not be opened before, this is another chance to open it.
void StudioInspector::reloaded(DemoRun& run)
{
    active_.reset();
    curves_.close();
    if (!editor_) {
        openEditor();
        return;
    }
    // Read again with the unsaved edits and the undo history carried over as far as they go.
    const bool hadEdits = !editor_->unsaved().empty();
    try {
        // This ends in one of three ways: conflicts, where nothing was read; success, with counts
        // of what was kept and lost; or an exception. In the first and last the run is put back on
        // the editor's text.
        const SourceEditor::Reread reread = editor_->reread();
        if (!reread.conflicts.empty()) {
            // Nothing was read: the run goes on playing the edits while the author chooses.
            message_ = "the source changed on disk where these unsaved edits are:";
            for (const std::string& line : reread.lost)
                message_ += "\n  " + line;
            replay(run);
            return;
        }
        message_ = "the source changed on disk";
        if (hadEdits)
            message_ += ": " + std::to_string(reread.kept) + " unsaved edit(s) kept";
        for (const std::string& lost : reread.lost)
            message_ += "\ncould not keep: " + lost;
        if (reread.undoDropped > 0)
            message_ += "\n" + std::to_string(reread.undoDropped) + " older undo step(s) no longer fit and are gone";
        if (reread.kept > 0)
            replay(run);
    } catch (const std::exception& e) {
        // The files on disk cannot be read with the edits: the editor keeps what it holds (and
        // the run plays it), so that nothing is given up; the next change on disk tries again.
        message_ = std::string(e.what()) + (hadEdits ? "\nthe unsaved edits are kept as they are" : "");
        replay(run);
    }
}

// Either leaves a working editor and an empty message, or no editor and the reason in the message.
// An empty `editor_` is a state the panel lives with: draw then shows the message alone, and a
// later call of reloaded tries again.
void StudioInspector::openEditor()
{
    try {
        editor_ = std::make_unique<SourceEditor>(path_);
        message_.clear();
    } catch (const std::exception& e) {
        editor_.reset();
        message_ = e.what();
    }
}

// Selects the root of the clip that drew a picked pixel. `clip` is an index into the clips active
// at the run's current time, so it has a meaning only for the time at which the pixel was drawn.
void StudioInspector::picked(DemoRun& run, std::optional<std::size_t> clip)
{
    const Project& project = run.project();
    const std::vector<const Clip*> playing = project.context->activeClipsAt(project.context->getTime());
    if (!clip || *clip >= playing.size()) {
        message_ = "picked: no clip drew that pixel";
        return;
    }
    // A root's position in the run's item table is its item number, which the document's nodes
    // share.
    const auto at = std::find(project.items.begin(), project.items.end(), playing[*clip]->root);
    if (at == project.items.end())
        return;
    selected_ = static_cast<int>(at - project.items.begin());
    message_ = "picked: the clip of #" + std::to_string(selected_);
}

// The height left free under the inspector: the status line, and the timeline's opening height
// when there is an editor to give its number of entries.
float StudioInspector::bottomHeight() const
{
    return statusLineHeight + (editor_ ? StudioTimeline::openingHeight(editor_->compiled().document.timeline.size()) : 0);
}

// Loads the run from the editor's compiled source, not from the disk, so unsaved edits are played
// too. Needs an open editor.
void StudioInspector::replay(DemoRun& run)
{
    ProjectFile file;
    file.path = path_;
    file.blob = editor_->compiled().blob;
    file.files = editor_->files();
    file.source = editor_->compiled();
    run.reload(file);
}

// A file that cannot be written stays unsaved, and the panel says so.
void StudioInspector::sourceWriter(const std::string& path, const std::string& text)
{
    try {
        writeWholeFile(path, text);
    } catch (const FileWriteError& e) {
        // Thrown through the editor's writing call to save or drawConflict, whose catch puts this
        // text in the panel.
        throw std::runtime_error(std::string(e.what()) + "; the edits are kept, unsaved");
    }
}

// A save that found the disk's text changed where the edits are: the author chooses whose text
// the file keeps. Either can be undone.
void StudioInspector::drawConflict(DemoRun& run, LiveProject& live)
{
    if (!editor_ || editor_->diskConflicts().empty())
        return;
    ImGui::Separator();
    ImGui::TextWrapped("%s", "The file changed on disk where your unsaved edits are:");
    for (const auto& [file, text] : editor_->diskConflicts())
        ImGui::BulletText("%s", file.c_str());
    try {
        if (ImGui::Button("take the disk's text")) {
            // The disk's text is taken for the conflicting files first; with the conflict settled,
            // the reread can then go through the others.
            editor_->takeDiskText();
            editor_->reread(); // the rest of what changed on disk
            replay(run);
            message_ = "took the disk's text (Ctrl-Z brings your edits back)";
        }
        places_.markItem("conflict:disk");
        ImGui::SameLine();
        if (ImGui::Button("overwrite the disk")) {
            const std::vector<std::string> written = editor_->overwriteDisk(sourceWriter);
            live.acceptCurrent();
            message_ = "wrote " + std::to_string(written.size()) + " file(s) over the disk's text (Ctrl-Z brings it back)";
        }
        places_.markItem("conflict:overwrite");
    } catch (const std::exception& e) {
        message_ = e.what();
    }
}

// Answers whether the save left nothing behind: true with no editor, false on a conflict or a
// failed write. One save can write some files, merge others and leave conflicts, so the message
// may report all three.
bool StudioInspector::save(DemoRun& run, LiveProject& live)
{
    if (!editor_)
        return true;
    try {
        const SourceEditor::Saved saved = editor_->save(sourceWriter);
        live.acceptCurrent();
        message_ = "saved " + std::to_string(saved.written.size()) + " file(s)";
        for (const std::string& file : saved.merged)
            message_ += "\n" + file + " had changed on disk: the edits were merged into it";
        if (!saved.conflicts.empty()) {
            message_ += "\nnot saved: the disk's text changed where these edits are:";
            for (const std::string& line : saved.conflicts)
                message_ += "\n  " + line;
        }
        // Merged text holds changes from the disk that the run has not played yet. A plain save
        // changes nothing that is heard or seen, so it needs no reload.
        if (!saved.merged.empty())
            replay(run);
        return saved.conflicts.empty();
    } catch (const std::exception& e) {
        message_ = e.what();
        return false;
    }
}

// A value still being dragged does not count: it is in the running operator, and the editor learns
// of it when it is let go.
bool StudioInspector::hasUnsavedEdits() const { return editor_ && !editor_->unsaved().empty(); }

// Ctrl-S saves, Ctrl-Z undoes and Ctrl-Shift-Z redoes. The answer is whether the key was taken,
// not whether it worked: with nothing to undo it is still true, so the key goes no further.
bool StudioInspector::takeKey(int sym, bool ctrl, bool shift, DemoRun& run, LiveProject& live)
{
    if (!ctrl || !editor_ || (sym != SDLK_s && sym != SDLK_z))
        return false;
    if (sym == SDLK_s) {
        save(run, live);
        return true;
    }
    try {
        // The run is loaded again only if a step was really made.
        if (shift ? editor_->redo() : editor_->undo())
            replay(run);
        else
            message_ = shift ? "nothing to redo" : "nothing to undo";
    } catch (const std::exception& e) {
        message_ = e.what();
    }
    return true;
}

// The roots of the clips playing now first, then every labelled node (or every node the search
// finds by label or class).
void StudioInspector::drawList(DemoRun& run)
{
    ImGui::InputText("find", search_, sizeof search_);
    places_.markItem("search");
    const std::string wanted = search_;
    ImGui::BeginChild("nodes", ImVec2(0, 180), true);
    // While searching, the results come first, so that they stay where they are as the clips
    // playing change.
    if (wanted.empty())
        drawPlaying(run);
    doc::forEachNode(editor_->compiled().document.graph, [&](const doc::Node& node, int item) {
        const std::string name = nodeName(node, item);
        // Without a search, unlabelled nodes are passed over to keep the list short. The search
        // looks at the whole text of nodeName, so a class finds its nodes, and so does the number
        // of an unlabelled one.
        if (wanted.empty() ? node.label.empty() : !nameMatches(name, wanted))
            return;
        if (ImGui::Selectable(name.c_str(), selected_ == item))
            selected_ = item;
        places_.markItem(nodePlace(node, item));
    });
    if (!wanted.empty())
        drawPlaying(run);
    ImGui::EndChild();
}

// The roots of the clips playing now, each opening into its tree.
void StudioInspector::drawPlaying(DemoRun& run)
{
    const Project& project = run.project();
    const std::vector<const doc::Node*> nodes = doc::itemTable(editor_->compiled().document.graph);
    ImGui::Separator();
    for (const Clip* clip : project.context->activeClipsAt(project.context->getTime())) {
        const auto at = std::find(project.items.begin(), project.items.end(), clip->root);
        const auto item = static_cast<int>(at - project.items.begin());
        // The run and the document are two tables that can differ for a while; a root found in one
        // but beyond the end of the other is skipped.
        if (at == project.items.end() || static_cast<std::size_t>(item) >= nodes.size())
            continue;
        // Item 0 stands for no selection, and drawFields shows nothing for it. The first playing
        // clip takes its place, so the panel does not start empty.
        if (selected_ == 0)
            selected_ = item;
        drawTree(*nodes[static_cast<std::size_t>(item)], item, nodes, "playing: ");
    }
    ImGui::Separator();
}

// A node and, opened, what it links to and its inputs, each selectable; a clip's tree.
void StudioInspector::drawTree(const doc::Node& node, int item, const std::vector<const doc::Node*>& nodes,
                               const std::string& prefix)
{
    // A node with neither inputs nor links has nothing to open and is drawn without an arrow.
    const bool links = std::any_of(node.fields.begin(), node.fields.end(), [](const doc::Field& f) {
        return f.mode == ModeLinked && f.link.index > 0;
    });
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (node.children.empty() && !links)
        flags |= ImGuiTreeNodeFlags_Leaf;
    if (selected_ == item)
        flags |= ImGuiTreeNodeFlags_Selected;
    // The item number serves as the id, so a node stays open when its label changes. The names go
    // through "%s" and are not read as a format.
    const bool open = ImGui::TreeNodeEx(reinterpret_cast<void*>(static_cast<std::intptr_t>(item)), flags, "%s%s",
                                        prefix.c_str(), nodeName(node, item).c_str());
    // A click on the arrow opens the node and leaves the selection alone.
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen())
        selected_ = item;
    places_.markItem(nodePlace(node, item));
    if (!open)
        return;
    const ClassLayout* layout = OperatorCatalog::standard().layout(node.typeId);
    for (std::size_t f = 0; f < node.fields.size(); ++f) {
        const doc::Field& field = node.fields[f];
        if (field.mode != ModeLinked || field.link.index <= 0 || static_cast<std::size_t>(field.link.index) >= nodes.size())
            continue;
        const std::string text = layout->fields[f].name + " <- link " + nodeName(*nodes[static_cast<std::size_t>(field.link.index)], field.link.index);
        ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(150, 200, 255, 255));
        // Negative ids keep these rows apart from the child nodes, whose ids are their positive
        // item numbers: field 2 of item 3 gets -194. A link is a leaf, so the recursion follows
        // children alone, and with no tree push it needs no TreePop.
        ImGui::TreeNodeEx(reinterpret_cast<void*>(static_cast<std::intptr_t>(-item * 64 - static_cast<int>(f))),
                          ImGuiTreeNodeFlags_Leaf | ImGuiTreeNodeFlags_NoTreePushOnOpen, "%s", text.c_str());
        ImGui::PopStyleColor();
        if (ImGui::IsItemClicked())
            selected_ = field.link.index;
    }
    // Items are numbered in tree order: a child's number follows its elder siblings' trees.
    int child = item + 1;
    // For item 5 whose first input is a tree of three nodes, that input is 6 and the next one 9.
    for (const doc::Node& c : node.children) {
        drawTree(c, child, nodes, "");
        child += doc::treeSize(c);
    }
    // Pairs with the push of the node opened above; a leaf counts as open and has pushed as well.
    ImGui::TreePop();
}

// Draws one row for each field of the node, by its mode: linked, animated or constant. It reads
// the document, but edits go to the running operator while the mouse is down. The caller must
// catch exceptions, since both the table lookup and the final write can throw.
void StudioInspector::drawFields(DemoRun& run, int item)
{
    const std::vector<const doc::Node*> nodes = doc::itemTable(editor_->compiled().document.graph);
    if (item <= 0 || static_cast<std::size_t>(item) >= nodes.size())
        return;
    const doc::Node& node = *nodes[static_cast<std::size_t>(item)];
    const ClassLayout* layout = OperatorCatalog::standard().layout(node.typeId);
    Operator& running = *run.project().items.at(static_cast<std::size_t>(item));
    // An edit let go this frame is written last: writing compiles the source again, and the
    // document drawn here is replaced.
    std::optional<Active> letGo;
    ImGui::TextUnformatted(nodeName(node, item).c_str());
    // Only a node that runs as a float has a single value to plot over time.
    if (running.asFloat()) {
        ImGui::SameLine();
        if (ImGui::SmallButton("plot"))
            curves_.showPlot(item);
        places_.markItem("plot");
    }
    for (std::size_t f = 0; f < node.fields.size(); ++f) {
        const LayoutField& entry = layout->fields[f];
        const doc::Field& field = node.fields[f];
        // Widgets are told apart by their labels; the field's index keeps two fields of the same
        // name from sharing state. Each branch below runs on to the PopID at the loop's end.
        ImGui::PushID(static_cast<int>(f));
        if (entry.kind == BlobField::String || entry.kind == BlobField::Pixels || entry.kind == BlobField::Int32) {
            ImGui::TextDisabled("%s: stored with the node", entry.name.c_str());
        } else if (field.mode == ModeLinked) {
            ImGui::Text("%s = link", entry.name.c_str());
            ImGui::SameLine();
            if (field.link.index > 0 && ImGui::SmallButton(nodeName(*nodes[static_cast<std::size_t>(field.link.index)], field.link.index).c_str()))
                selected_ = field.link.index;
        } else if (field.mode == ModeAnimated) {
            ImGui::Text("%s = %s", entry.name.c_str(), field.syncTracks.empty() ? "curve" : "sync track");
            tooltip(entry);
            if (field.syncTracks.empty()) {
                ImGui::SameLine();
                if (ImGui::SmallButton("view"))
                    curves_.showCurves(item, f);
                places_.markItem("view:" + entry.name);
            }
            // A field driven by sync tracks gets no key rows, whatever curves it holds.
            for (std::size_t c = 0; c < field.curves.size() && field.syncTracks.empty(); ++c) {
                for (std::size_t k = 0; k < field.curves[c].keys.size(); ++k) {
                    const doc::Key& key = field.curves[c].keys[k];
                    // During a drag the document still has the old key, so the row must show the
                    // numbers held in `active_`, or the value would jump back each frame. Time and
                    // value are both in 1024ths: a time of 2560 is shown as 2.500.
                    const bool mine = isActive(item, f, true, c, k);
                    float tv[2] = {static_cast<float>((mine ? active_->numbers[0] : key.time) / 1024.0),
                                   static_cast<float>((mine ? active_->numbers[1] : key.value) / 1024.0)};
                    ImGui::PushID(static_cast<int>(c * 1000 + k));
                    const std::string label = (field.curves.size() > 1 ? entry.shape.componentNames[c] + " " : "") +
                                              "key " + std::to_string(k);
                    // Has to be worked out before the widget is drawn, while the width still
                    // belongs to the next item.
                    const float middle = firstComponentMiddle(2);
                    const bool changed = ImGui::DragFloat2(label.c_str(), tv, 0.01f, 0, 0, "%.3f");
                    markFirstComponent(places_, "key:" + entry.name + ":" + std::to_string(c) + ":" + std::to_string(k), middle);
                    if (changed) {
                        active_ = Active{item, f, c, k, true,
                                        {static_cast<std::int32_t>(std::lround(tv[0] * 1024.0)),
                                         static_cast<std::int32_t>(std::lround(tv[1] * 1024.0))}};
                        // The change is made on a copy of the document's curve and played from
                        // there. The source stays as it was until the key is let go, so a whole
                        // drag becomes one edit.
                        doc::Curve curve = field.curves[c];
                        curve.keys[k].time = active_->numbers[0];
                        curve.keys[k].value = active_->numbers[1];
                        playCurve(run, item, f, c, curve);
                    }
                    // True in the one frame where the widget is released after a change. It asks
                    // about the last item, so no other widget may come between.
                    if (ImGui::IsItemDeactivatedAfterEdit() && isActive(item, f, true, c, k)) {
                        letGo = active_;
                        active_.reset();
                    }
                    ImGui::PopID();
                }
            }
        } else {
            // As with the keys, a drag in progress is shown from `active_` and everything else
            // from the document.
            std::vector<std::int32_t> numbers = isActive(item, f, false) ? active_->numbers : field.numbers;
            const float middle = firstComponentMiddle(numbers.size());
            // A colour's swatch, which opens its picker, ends the widget's width.
            const float swatch = ImGui::CalcItemWidth() - ImGui::GetFrameHeight() / 2;
            const bool changed = constantWidget(entry, numbers);
            markFirstComponent(places_, "field:" + entry.name, middle);
            if (entry.shape.number == NumberKind::Byte)
                markFirstComponent(places_, "swatch:" + entry.name, swatch);
            if (changed) {
                active_ = Active{item, f, 0, 0, false, numbers};
                // Heard and seen at once, without compiling the source again.
                setFieldConstant(running, f, numbers);
                // A choice from a list is made at once, not dragged.
                if (!entry.values.empty() && entry.shape.isScalar()) {
                    letGo = active_;
                    active_.reset();
                }
            }
            tooltip(entry);
            // A choice from a list has already cleared `active_` above, so it is not taken a
            // second time here.
            if (ImGui::IsItemDeactivatedAfterEdit() && isActive(item, f, false)) {
                letGo = active_;
                active_.reset();
            }
        }
        ImGui::PopID();
    }
    // Its inputs, to walk down the tree (numbered in tree order, as in drawTree).
    if (!node.children.empty()) {
        ImGui::Separator();
        ImGui::TextDisabled("inputs");
        int child = item + 1;
        for (std::size_t c = 0; c < node.children.size(); ++c) {
            // The new selection is drawn from the next frame on; this one goes on with the `item`
            // it was called with.
            if (ImGui::Selectable(("  " + nodeName(node.children[c], child)).c_str()))
                selected_ = child;
            places_.markItem("input:" + std::to_string(c));
            child += doc::treeSize(node.children[c]);
        }
    }
    // From here on `node`, `field` and `nodes` must not be used, as the write replaces the
    // document they point into. No replay follows, because the run already has the value from
    // playCurve or setFieldConstant. For a key the two numbers are its time and its value.
    if (letGo && letGo->isKey)
        editor_->setKey(letGo->item, letGo->field, letGo->component, letGo->key, letGo->numbers[0], letGo->numbers[1]);
    else if (letGo)
        editor_->setConstant(letGo->item, letGo->field, letGo->numbers);
}

void StudioInspector::draw(DemoRun& run, TimeControl& control, const StudioTimeline::Seek& seek, LiveProject* live)
{
    // Made once, in the first frame that has music, and kept for the timeline from then on.
    if (!music_ && run.music())
        music_ = musicOverview(run.music()->pcm(), run.music()->sampleRate(), 0.05, 16);
    if (editor_ && run.tempoMap()) {
        try {
            // True means that the timeline changed the document, so the run is loaded again before
            // the curve view works on it.
            if (timeline_.draw(*editor_, *run.tempoMap(), control, seek, music_ ? &*music_ : nullptr, places_))
                replay(run);
            curves_.draw(*editor_, run, *run.tempoMap(), control.time(), places_);
        } catch (const std::exception& e) {
            message_ = e.what();
        }
    }
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // The place and size are a first suggestion; a panel the author has moved stays where it was
    // put.
    ImGui::SetNextWindowPos(ImVec2(display.x - inspectorWidth, 0), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(inspectorWidth, display.y - bottomHeight()), ImGuiCond_FirstUseEver);
    beginClearedPanel("inspector");
    if (editor_) {
        drawList(run);
        try {
            drawFields(run, selected_);
        } catch (const std::exception& e) {
            // The edit that failed is dropped, or the panel would go on showing a value that the
            // source did not take.
            active_.reset();
            message_ = e.what();
        }
        ImGui::Separator();
        // The selection can outlast a reload that left fewer items, so it is checked against the
        // run's own table.
        if (selected_ > 0 && static_cast<std::size_t>(selected_) < run.project().items.size())
            preview_.draw(*run.project().items[static_cast<std::size_t>(selected_)], *run.project().context, ImGui::GetTime());
        const std::size_t unsaved = editor_->unsaved().size();
        ImGui::TextDisabled("%s", unsaved ? "unsaved changes: Ctrl-S saves" : "saved");
        // Without a live project there is no conflict question to draw, as overwriting has to tell
        // it about the new files.
        if (live)
            drawConflict(run, *live);
        drawJournalOffer(run);
    }
    if (!message_.empty()) {
        ImGui::PushTextWrapPos(0);
        ImGui::TextUnformatted(message_.c_str());
        ImGui::PopTextWrapPos();
    }
    // Called whatever Begin answered, as Dear ImGui requires for a collapsed window too.
    ImGui::End();
    // Comes last, so that an edit made anywhere in this frame is in the journal before the frame
    // ends.
    keepJournal();
}

} // namespace zf
