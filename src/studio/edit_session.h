#pragma once
// EditSession: the studio's model. One session holds what the panels look at and change: the
// run playing the project, the source it is written in (through a SourceEditor), the sync
// editor's link, the clock and the node selected. Every change goes through it:
//   - a drag plays on the running graph at once and writes nothing (play...);
//   - a release records the edit in the source (set..., add..., remove...), and the run plays
//     what the source compiles to;
//   - a save writes the files; undo and redo step through the edits;
//   - whenever the run reads its project again (an edit, an undo, a change on disk), the sync
//     editor's keys go back into the new graph and the clock's end moves to the new end.
// Nothing here draws: the panels show the session and forward the user's intent to it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "playback/sync_address.h"
#include "project/text_format/edit_journal.h"
#include "project/text_format/graph_edits.h"
#include "project/text_format/project_document.h"
#include "platform/udp_listener.h"
#include "project/text_format/class_layouts.h"
#include "studio/live_controls.h"
#include "studio/live_project.h"
#include "studio/midi_input.h"
#include "studio/take_thinning.h"
#include "studio/time_control.h"

namespace zf {

class DemoRun;
class SourceEditor;
class SyncLink;

class EditSession {
public:
    // `live` watches the source the run was compiled from (none: a blob, which is played but
    // not edited); `sync` connects to a sync editor (throws SyncError as SyncLink does).
    EditSession(DemoRun& run, std::optional<LiveProject> live, const std::optional<SyncAddress>& sync);
    ~EditSession();
    EditSession(const EditSession&) = delete;
    EditSession& operator=(const EditSession&) = delete;

    // Once a frame, before drawing: the sync editor's requests, the clock moved on by `seconds`
    // of wall-clock time with the music following it, a source changed on disk read again.
    void advance(double seconds);
    TimeControl& clock() { return clock_; }
    const TimeControl& clock() const { return clock_; }
    // The time moved other than by playing (a key, a click on the timeline): the music follows.
    void seekTo(double seconds);
    void timeJumped() { jumped_ = true; }

    DemoRun& run() { return run_; }
    const DemoRun& run() const { return run_; }
    SyncLink* link() { return link_.get(); }
    const SyncLink* link() const { return link_.get(); }
    // The source's document; null when the run plays a blob or the source never compiled.
    const doc::Document* document() const;
    const SourceEditor* editor() const { return editor_.get(); }
    // Whether the run was compiled from a source, which the panels then edit.
    bool editsSource() const { return editsSource_; }

    int selected() const { return selected_; }
    void select(int item) { selected_ = item; }
    // A click in the picture found the clip (of those playing now, in drawing order) that drew
    // the pixel, if one did: its root is selected.
    void picked(std::optional<std::size_t> clip);

    // A drag under way: the running graph shows the value, nothing is written.
    void playConstant(int item, std::size_t field, const std::vector<std::int32_t>& numbers);
    void playCurve(int item, std::size_t field, std::size_t component, const doc::Curve& curve);
    // The field back to what the source says (a drag given up, a refused edit).
    void playWritten(int item, std::size_t field);

    // Edits, recorded in the source and played. Each answers whether the source took it; one
    // it refuses leaves everything as it was and says why in message().
    bool setConstant(int item, std::size_t field, const std::vector<std::int32_t>& numbers);
    bool setKey(int item, std::size_t field, std::size_t component, std::size_t key, std::int32_t time,
                std::int32_t value);
    bool addKey(int item, std::size_t field, std::size_t component, std::int32_t time, std::int32_t value);
    bool removeKey(int item, std::size_t field, std::size_t component, std::size_t key);
    bool setKeyShape(int item, std::size_t field, std::size_t component, std::size_t key, const doc::Key& shape);
    bool setClipTimes(std::size_t track, std::size_t clip, std::int32_t start, std::int32_t end);
    // A field's written value replaced by `text` (an expression); the run plays it compiled.
    bool setFieldText(int item, std::size_t field, const std::string& text);
    // A structural edit (graph_edits.h), worked out on the source as it is now and played
    // whole; its notes (labels changed, links that became values) go to message(). A node it
    // made is selected.
    using Structure = std::function<StructureChange(GraphEdits&)>;
    bool restructure(const Structure& change);
    void undo();
    void redo();

    // Writes every file with unsaved edits; answers whether all were written (a change on disk
    // where the edits are, or a failed write, keeps them unsaved and message() says why).
    bool save();
    bool hasUnsavedEdits() const;
    // A save or a reread that met a change on disk where the edits are: the files, and the two
    // ways out, each undoable.
    std::vector<std::string> conflictedFiles() const;
    void takeDiskText();
    void overwriteDisk();

    // Edits a session on this source left unsaved (a crash, a kill), until restored or
    // discarded.
    const std::vector<JournalEntry>& offeredJournal() const { return offered_; }
    void restoreJournal();
    void discardJournal();
    // The session ends: the journal goes when the edits were discarded (or there are none);
    // otherwise it stays for the next start to offer them back.
    void endSession(bool discarded);

    // Counts the times the source was read again after a change on disk: what a panel held of
    // the old document (a drag, an open curve) is gone.
    int diskReads() const { return diskReads_; }

    // Live controls: OSC messages taken at `address` (throws UdpError when it cannot listen
    // there) move the controls the project maps, and the fields that follow them play their
    // values until the session ends; nothing is written.
    void listenOsc(const SyncAddress& address);
    // MIDI controllers: the outputs whose names hold `port` ("" for every one). Without a MIDI
    // system (no JACK server) message() says so in one line and the studio runs on.
    void listenMidi(const std::string& port);
    const MidiInput* midi() const { return midi_.get(); }
    // The port it listens on (0: none), which port 0 leaves to the system to choose.
    std::uint16_t oscPort() const { return osc_ ? osc_->port() : 0; }
    const LiveControls& controls() const { return controls_; }
    // Learning: the next message a control sends binds the field to it (a line in the
    // controls section, the field written `control "NAME"`), as one structural edit.
    void learn(int item, std::size_t field);
    // Recording: while the clock plays, the field's control is sampled at the curve's own
    // time (a clip's local time); when the clock stops (or stopRecording), the take, thinned
    // to within 0.5 % of the control's range, becomes the field's curve (replacing the keys
    // in its span), one structural edit. The field follows a control, or followed the one
    // recorded last.
    bool record(int item, std::size_t field);
    void stopRecording();
    struct Armed {
        int item = 0;
        std::size_t field = 0;
        bool recording = false; // else learning
    };
    std::optional<Armed> armed() const;
    // Datagrams refused (malformed) since the session began.
    int refusedMessages() const { return refused_; }

    // What the last action said (an edit refused, a save, a reread).
    const std::string& message() const { return message_; }
    // Why the project on disk does not play (a compile error, a run that refused it); empty
    // when it does.
    std::string loadError() const;

private:
    template <class Edit> bool edit(Edit&& change, std::optional<std::pair<int, std::size_t>> field);
    void step(bool back);
    void openEditor();
    void followEditor();
    void followMusic();
    void followDisk();
    void reread();
    // The run plays the editor's project; then the sync editor's keys and the clock's end.
    void replay();
    void afterReload();
    void keepJournal();
    void followControls(double seconds);
    void bindControls();
    void readJournalOffer();

    DemoRun& run_;
    std::optional<LiveProject> live_;
    std::unique_ptr<SyncLink> link_;
    TimeControl clock_;
    std::unique_ptr<SourceEditor> editor_;
    bool editsSource_ = false;
    bool jumped_ = true; // the music starts where the clock is
    int selected_ = 0;
    std::string message_, reloadError_;
    double sinceDiskLook_ = 0;
    int diskReads_ = 0;
    // The unsaved edits written beside the source after every change, and those a session
    // that ended without saving left there, offered back until restored or discarded.
    std::string journalPath_;
    std::uint64_t journaled_ = 0;
    std::vector<JournalEntry> offered_;
    // The live controls, where their messages come from, and the fields that follow them.
    LiveControls controls_;
    std::unique_ptr<UdpListener> osc_;
    std::unique_ptr<MidiInput> midi_;
    struct Follower {
        int item = 0;
        std::size_t field = 0;
        std::vector<std::string> controls; // one per component
        std::vector<std::int32_t> written;  // the defaults the blob holds
        ValueShape shape;
    };
    std::vector<Follower> followers_;
    std::uint64_t controlsPlayed_ = 0;
    int refused_ = 0;
    struct Learning {
        int item = 0;
        std::size_t field = 0;
        std::uint64_t heard = 0; // the messages heard when it began
    };
    std::optional<Learning> learning_;
    struct Take {
        int item = 0;
        std::size_t field = 0;
        std::string control;
        std::vector<TakeSample> samples;
    };
    std::optional<Take> take_;
    // The control each field was last recorded from, for the next take.
    std::map<std::pair<int, std::size_t>, std::string> recordedFrom_;
    void followLearning();
    void followTake();
};

} // namespace zf
