#pragma once
// The studio's inspector: find a node by label or class, see its fields, and change them by
// hand. A change shows in the running graph at once (no reload) and is written into the
// project's source, in the file and line where the node was written, keeping everything
// else; Ctrl-S saves, Ctrl-Z undoes, Ctrl-Shift-Z redoes.

#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <cstdint>

#include "project/text_format/edit_journal.h"
#include "shell/studio_curve_view.h"
#include "shell/studio_places.h"
#include "shell/studio_preview.h"
#include "shell/studio_timeline.h"

namespace zf {

class DemoRun;
namespace doc {
struct Node;
}
class LiveProject;
class TimeControl;
class SourceEditor;

class StudioInspector {
public:
    // The panels mark what they draw in `places` (for replayed input).
    StudioInspector(const std::string& sourcePath, StudioPlaces& places);
    ~StudioInspector();

    // Draws the panel and the timeline over the run; the timeline seeks through `seek`. A
    // save's conflict with the disk is settled here, telling `live` of what it writes.
    void draw(DemoRun& run, TimeControl& control, const StudioTimeline::Seek& seek, LiveProject* live);
    // The source changed on disk and the run plays it now: edit that version from here on,
    // with the unsaved edits that can still be placed in it (the run then plays those too);
    // the panel says which could not.
    void reloaded(DemoRun& run);
    // Ctrl-S, Ctrl-Z and Ctrl-Shift-Z, taken from the window's events (so that none is lost
    // when a frame is slow); answers whether the key was one of them.
    bool takeKey(int sym, bool ctrl, bool shift, DemoRun& run, LiveProject& live);
    // Ctrl-S: answers whether every edit was written (a conflict with the disk or a failed
    // write keeps them, and the panel says why).
    bool save(DemoRun& run, LiveProject& live);
    bool hasUnsavedEdits() const;
    // The session ends: the journal of unsaved edits goes when they were discarded (or there
    // are none); otherwise it stays for the next start to offer them back.
    void endSession(bool discarded);
    // A Ctrl-click in the picture: the clip (of those playing now, in drawing order) that drew
    // the pixel, if one did; its root is selected.
    void picked(DemoRun& run, std::optional<std::size_t> clip);
    // How much of the window's bottom the timeline and the status line take as they open.
    float bottomHeight() const;

private:
    // What is being dragged: shown and played at once, written into the source when let go.
    struct Active {
        int item = 0;
        std::size_t field = 0, component = 0, key = 0;
        bool isKey = false;
        std::vector<std::int32_t> numbers; // a constant's, or a key's time and value
    };
    bool isActive(int item, std::size_t field, bool isKey, std::size_t component = 0, std::size_t key = 0) const;

    void drawFields(DemoRun& run, int item);
    void drawList(DemoRun& run);
    void drawPlaying(DemoRun& run);
    void drawTree(const doc::Node& node, int item, const std::vector<const doc::Node*>& nodes, const std::string& prefix);
    void replay(DemoRun& run);
    void openEditor();
    void drawConflict(DemoRun& run, LiveProject& live);
    void drawJournalOffer(DemoRun& run);
    void keepJournal();
    static void sourceWriter(const std::string& path, const std::string& text);

    std::string path_;
    StudioPlaces& places_;
    std::unique_ptr<SourceEditor> editor_;
    std::string message_;
    char search_[64] = {};
    int selected_ = 0;
    std::optional<Active> active_;
    StudioTimeline timeline_;
    StudioCurveView curves_;
    StudioPreview preview_;
    std::optional<MusicOverview> music_; // made at the first frame, once
    // The unsaved edits written beside the source after every change, and those a session
    // that ended without saving left there, offered back until restored or discarded.
    std::string journalPath_;
    std::uint64_t journaled_ = 0;
    std::vector<JournalEntry> offered_;
};

} // namespace zf
