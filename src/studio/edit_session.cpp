/*
 * Runs a studio session over a playing demo: per frame it moves the clock and brings the sync
 * editor, the music, the files on disk and the OSC and MIDI controls in step with it. An edit goes
 * into the SourceEditor first and is then played, either by setting one field of the running graph
 * or by reloading the run from the edited text. Results and refusals are told through message_.
 * Unsaved edits are also written to a journal file, which a later session offers to restore.
 */
#include "studio/edit_session.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "files/whole_file.h"
#include "graph/animation_operator.h"
#include "graph/field_access.h"
#include "graph/type_ids.h"
#include "platform/audio_stream.h"
#include "playback/demo_run.h"
#include "playback/sync_link.h"
#include "project/sync/track_curve.h"
#include "project/text_format/control_mappings.h"
#include "project/text_format/project_warnings.h"
#include "project/text_format/source_editor.h"
#include "project/text_format/tempo_map.h"
#include "studio/curve_view_layout.h"
#include "studio/name_search.h"

namespace zf {

namespace {

// How often the source's files are looked at for a change made elsewhere.
constexpr double diskLookSeconds = 0.25;

// A file that cannot be written stays unsaved, and the message says so.
void writeSource(const std::string& path, const std::string& text)
{
    try {
        writeWholeFile(path, text);
    } catch (const FileWriteError& e) {
        throw std::runtime_error(std::string(e.what()) + "; the edits are kept, unsaved");
    }
}

} // namespace

EditSession::EditSession(DemoRun& run, std::optional<LiveProject> live, const std::optional<SyncAddress>& sync)
    : run_(run), live_(std::move(live)), clock_(run.endSeconds(), run.tempoMap())
{
    if (sync)
        link_ = std::make_unique<SyncLink>(run_, *sync);
    // Hand edits need the source: a project given as a source file.
    editsSource_ = live_ && run_.projectFile().source;
    // Without an editable source editor_ stays empty: document() gives nullptr and edits are
    // refused, while the clock, the music and the sync link still work.
    if (!editsSource_)
        return;
    journalPath_ = journalPathOf(live_->path());
    openEditor();
    // Comes after openEditor, which clears message_ when it succeeds and would wipe out the
    // offer's text.
    readJournalOffer();
    bindControls();
}

// Defined here because deleting SourceEditor and SyncLink through their unique_ptr needs the
// complete types.
EditSession::~EditSession() = default;

// The document as the editor holds it, unsaved edits included. Callers must allow for nullptr.
const doc::Document* EditSession::document() const { return editor_ ? &editor_->compiled().document : nullptr; }

void EditSession::openEditor()
{
    try {
        editor_ = std::make_unique<SourceEditor>(live_->path());
        message_.clear();
    } catch (const std::exception& e) {
        // With no editor left, reread tries to open the source again after the next change on disk
        // that the run accepts.
        editor_.reset();
        message_ = e.what();
    }
}

// Edits a session on this source left unsaved (a crash, a kill), offered back.
void EditSession::readJournalOffer()
{
    std::ifstream in(journalPath_, std::ios::binary);
    // A journal that cannot be opened counts as none, so there is no offer and no message.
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
                   " file(s): restore them or discard them";
}

void EditSession::advance(double seconds)
{
    // The order of the frame matters: the editor's requests come before the clock moves, the music
    // follows the new time, and the controls come after followDisk, because a reload puts the
    // fields back to what the source says.
    if (link_)
        followEditor();
    // Read after followEditor, so that a seek to an earlier row is not taken for a loop; seekTo
    // sets jumped_ itself.
    const double before = clock_.time();
    clock_.advance(seconds);
    if (clock_.time() < before)
        jumped_ = true; // a loop wrapped
    followMusic();
    sinceDiskLook_ += seconds;
    if (live_ && sinceDiskLook_ >= diskLookSeconds) {
        // The wait starts again from 0, so one long frame leads to one look and not to several in
        // a row.
        sinceDiskLook_ = 0;
        followDisk();
    }
    followControls(seconds);
    run_.takeMusicNow();
    keepJournal();
}

void EditSession::listenOsc(const SyncAddress& address)
{
    osc_ = std::make_unique<UdpListener>(address.host, address.port);
}

void EditSession::listenMidi(const std::string& port)
{
    // MIDI is optional: when it is unavailable the session goes on, midi_ stays as it was and the
    // message gives the reason.
    try {
        midi_ = std::make_unique<MidiInput>(port);
        std::string names;
        for (const std::string& source : midi_->sources())
            names += (names.empty() ? "" : ", ") + source;
        message_ = "MIDI from " + names;
    } catch (const MidiUnavailable& e) {
        message_ = e.what();
    }
}

// The datagrams that arrived (at most a frame's share: a flood waits, or is dropped by the
// system, and only the latest value of a control counts), the controls moved on by the frame's
// time, and the fields that follow them set to their values on the running graph.
void EditSession::followControls(double seconds)
{
    constexpr int datagramsPerFrame = 512;
    for (int i = 0; osc_ && i < datagramsPerFrame; ++i) {
        const std::optional<std::vector<std::uint8_t>> datagram = osc_->receive();
        if (!datagram)
            break;
        const OscRead read = readOscPacket(*datagram);
        // A packet with an error is dropped whole, including messages that may have been read from
        // it, and is counted in refused_.
        if (!read.error.empty()) {
            ++refused_;
            continue;
        }
        for (const OscMessage& message : read.messages)
            controls_.take(message);
    }
    for (int i = 0; midi_ && i < datagramsPerFrame; ++i) {
        const std::optional<std::vector<std::uint8_t>> message = midi_->receive();
        if (!message)
            break;
        const MidiRead read = readMidiMessage(*message);
        if (read.event)
            controls_.take(*read.event);
        else
            ++refused_;
    }
    controls_.advance(seconds);
    // Both steps come before the early return below, because a take needs its sample even in a
    // frame where no control moved. They also come before the loop over followers_, since an edit
    // made in either of them reloads the run and rebuilds that list.
    followLearning();
    followTake();
    if (controls_.revision() == controlsPlayed_)
        return;
    controlsPlayed_ = controls_.revision();
    for (const Follower& f : followers_) {
        // Starting from the written numbers leaves a component alone when it has no control or its
        // control has no value yet. With {0, 512, 0} written and one control, the first number may
        // change and 512 and the last 0 stay.
        std::vector<std::int32_t> numbers = f.written;
        for (std::size_t c = 0; c < f.controls.size() && c < numbers.size(); ++c)
            if (const std::optional<double> value = controls_.value(f.controls[c]))
                numbers[c] = storedControlValue(f.shape, *value);
        // This sets the running graph alone; the source keeps its written numbers.
        playConstant(f.item, f.field, numbers);
    }
}

void EditSession::learn(int item, std::size_t field)
{
    // Learning and recording exclude each other, so a take in progress is dropped unwritten. The
    // count of inputs heard so far is kept, so that a control moved before this call is not the
    // one learned.
    take_.reset();
    learning_ = Learning{item, field, controls_.heardCount()};
    message_ = "learning: move a knob or a fader, or send an OSC number";
}

void EditSession::followLearning()
{
    if (!learning_ || controls_.heardCount() == learning_->heard || !controls_.lastHeard())
        return;
    // Copied and cleared before the edit, so one input ends the learning whether the edit is taken
    // or refused.
    const Learning l = *learning_;
    learning_.reset();
    const doc::ControlMapping source = controls_.lastHeard()->source;
    restructure([&](GraphEdits& e) { return e.learnControl(l.item, l.field, source); });
}

bool EditSession::record(int item, std::size_t field)
{
    learning_.reset();
    const doc::Document* d = document();
    const std::vector<const doc::Node*> items = d ? doc::itemTable(d->graph) : std::vector<const doc::Node*>{};
    // Item 0 and numbers outside the table are refused without a message, as is a field the node
    // does not have.
    if (item <= 0 || static_cast<std::size_t>(item) >= items.size() || field >= items[static_cast<std::size_t>(item)]->fields.size())
        return false;
    const doc::Field& f = items[static_cast<std::size_t>(item)]->fields[field];
    // A field that follows exactly one control names it. With none or several, the control of the
    // field's last take in this session is used, so a second take needs no new learning.
    std::string control = f.controls.size() == 1 ? f.controls[0] : std::string();
    if (control.empty())
        if (const auto it = recordedFrom_.find({item, field}); it != recordedFrom_.end())
            control = it->second;
    if (control.empty()) {
        message_ = "a take records a field that follows a control: learn one first";
        return false;
    }
    take_ = Take{item, field, control, {}};
    message_ = "recording " + control + ": play, and stop to keep the take";
    return true;
}

// While the clock plays, a sample a frame; when it stops, the take is written.
void EditSession::followTake()
{
    if (!take_)
        return;
    // Before play starts there are no samples, and the take stays armed. Once it has some, a
    // stopped clock ends it.
    if (!clock_.playing()) {
        if (!take_->samples.empty())
            stopRecording();
        return;
    }
    const std::optional<double> value = controls_.value(take_->control);
    const doc::Document* d = document();
    if (!value || !d)
        return;
    // Samples are kept in the clip's local time, as keys are. For a clip with start 10, offset 0
    // and scale 2, music time 14 is local time 2.
    const double local = clipClockOf(*d, take_->item).localAt(clock_.time());
    // Times must grow: after a loop or a seek backwards nothing is added until the clock has
    // passed the last sample again.
    if (take_->samples.empty() || local > take_->samples.back().time)
        take_->samples.push_back({local, *value});
}

void EditSession::stopRecording()
{
    if (!take_)
        return;
    // Moved out and cleared first, so that the take is over even when the edit at the end is
    // refused.
    const Take t = std::move(*take_);
    take_.reset();
    if (t.samples.size() < 2) {
        message_ = "the take holds no moves";
        return;
    }
    // The control's mapped range sets how closely the curve must follow the take; low and high may
    // be written in either order. A range from 0 to 2 gives thinTake a tolerance of 0.01. If no
    // mapping has the control's name, the tolerance is 0.
    double low = t.samples.front().value, high = low;
    for (const doc::ControlMapping& m : document()->controls)
        if (m.name == t.control) {
            low = std::min(m.low, m.high);
            high = std::max(m.low, m.high);
        }
    std::vector<doc::Key> keys;
    for (const TakeSample& s : thinTake(t.samples, 0.005 * (high - low))) {
        doc::Key k;
        // Time and value both become whole steps of 1/1024: 1.5 s is 1536, a value of 0.25 is 256.
        k.time = static_cast<std::int32_t>(std::lround(s.time * 1024));
        k.value = static_cast<std::int32_t>(std::lround(s.value * 1024));
        if (!keys.empty() && keys.back().time >= k.time)
            continue; // two samples within one step of time
        keys.push_back(k);
    }
    // Noted before the edit and whatever its outcome, so that record can find the control again.
    recordedFrom_[{t.item, t.field}] = t.control;
    restructure([&](GraphEdits& e) { return e.recordCurve(t.item, t.field, keys); });
}

std::optional<EditSession::Armed> EditSession::armed() const
{
    // At most one of the two is set, as learn and record each clear the other. The last member is
    // true for a take.
    if (learning_)
        return Armed{learning_->item, learning_->field, false};
    if (take_)
        return Armed{take_->item, take_->field, true};
    return std::nullopt;
}

// The fields that follow controls, found again after every reload (which plays their defaults
// until the controls are applied again).
void EditSession::bindControls()
{
    followers_.clear();
    const doc::Document* d = document();
    if (!d)
        return;
    // The mappings come from the document too, so a changed range or source takes effect together
    // with the new list of followers.
    controls_.setMappings(d->controls);
    doc::forEachNode(d->graph, [&](const doc::Node& node, int item) {
        // A node whose class has no layout is passed over, since the shape needed to convert a
        // control's value is unknown.
        const ClassLayout* layout = OperatorCatalog::standard().layout(node.typeId);
        for (std::size_t f = 0; f < node.fields.size() && layout; ++f)
            if (!node.fields[f].controls.empty())
                followers_.push_back({item, f, node.fields[f].controls, node.fields[f].numbers, layout->fields[f].shape});
    });
    // Marks the controls as not yet applied, because the fields of the new graph hold the source's
    // numbers.
    controlsPlayed_ = 0;
}

void EditSession::seekTo(double seconds)
{
    clock_.seekTo(seconds);
    // Tells followMusic to move the sound as well; otherwise the playing music would pull the
    // clock back to its old position.
    jumped_ = true;
}

// The editor's requests: its cursor moves the player, its pause pauses it; while playing the
// editor hears where the player is.
void EditSession::followEditor()
{
    const SyncClient::Events events = link_->poll();
    if (events.seekRow)
        seekTo(link_->secondsOfRow(*events.seekRow));
    // The request names the state wanted, so it equals playing() just when the two disagree. With
    // paused true and the clock playing, the clock is toggled; with paused true and the clock
    // stopped, nothing happens.
    if (events.paused && *events.paused == clock_.playing()) {
        clock_.togglePause();
        jumped_ = true;
    }
    if (clock_.playing())
        link_->playingAt(clock_.time());
}

// The music plays along at normal speed, from where the time is; otherwise it is silent.
void EditSession::followMusic()
{
    AudioStream* music = run_.music();
    // The flag is cleared even while the music is silent. No jump is lost by that, as music that
    // starts again is first set to the clock's time.
    const bool jumped = std::exchange(jumped_, false);
    if (!music)
        return;
    // At any speed but 1.0 the music is stopped and the clock runs on the frame times alone.
    const bool audible = clock_.playing() && clock_.speed() == 1.0;
    if (!audible) {
        if (music->isActive())
            music->stop();
        return;
    }
    if (!music->isActive() || jumped) {
        // Set before play, so that a stopped stream starts at the clock's time and not where it
        // was left.
        music->setPosition(music->secondsToBytes(clock_.time()));
        if (!music->isActive())
            music->play();
        return;
    }
    // Playing along: the sound is the clock, so the picture stays in step with it.
    clock_.seekTo(music->bytesToSeconds(music->position()));
}

// A new version of the source on disk: the run plays it from now on (or goes on with the one
// it has and says why), and the editor reads it with the unsaved edits carried over.
void EditSession::followDisk()
{
    std::optional<ProjectFile> next = live_->poll();
    if (!next)
        return;
    try {
        run_.reload(*next);
        reloadError_.clear();
    } catch (const RunError& e) {
        // The editor does not reread either, so it stays with the version the run still plays. The
        // reason remains in loadError until a later version loads.
        reloadError_ = e.what();
        return;
    }
    afterReload();
    reread();
    ++diskReads_;
}

void EditSession::reread()
{
    if (!editsSource_)
        return;
    if (!editor_) {
        openEditor();
        return;
    }
    // Asked before the reread, which may change what is unsaved; the messages speak of the edits
    // there were until now.
    const bool hadEdits = !editor_->unsaved().empty();
    try {
        const SourceEditor::Reread reread = editor_->reread();
        if (!reread.conflicts.empty()) {
            // Nothing was read: the run goes on playing the edits while the author chooses.
            message_ = "the source changed on disk where these unsaved edits are:";
            for (const std::string& line : reread.lost)
                message_ += "\n  " + line;
            // The run has already loaded the disk's version in followDisk, so the editor's version
            // must be loaded over it.
            replay();
            return;
        }
        message_ = "the source changed on disk";
        if (hadEdits)
            message_ += ": " + std::to_string(reread.kept) + " unsaved edit(s) kept";
        for (const std::string& lost : reread.lost)
            message_ += "\ncould not keep: " + lost;
        if (reread.undoDropped > 0)
            message_ += "\n" + std::to_string(reread.undoDropped) + " older undo step(s) no longer fit and are gone";
        // Kept edits exist in the editor alone, and the run has just loaded the plain disk text;
        // the replay brings them in.
        if (reread.kept > 0)
            replay();
    } catch (const std::exception& e) {
        // The files on disk cannot be read with the edits: the editor keeps what it holds (and
        // the run plays it), so that nothing is given up; the next change on disk tries again.
        message_ = std::string(e.what()) + (hadEdits ? "\nthe unsaved edits are kept as they are" : "");
        replay();
    }
}

void EditSession::replay()
{
    // Builds the project from what the editor holds in memory, so that unsaved edits are played.
    // The editor must exist here. If the run refuses the project, message_ says why and the
    // bindings are left as they are.
    ProjectFile file;
    file.path = live_->path();
    file.blob = editor_->compiled().blob;
    file.files = editor_->files();
    file.source = editor_->compiled();
    try {
        run_.reload(file);
    } catch (const RunError& e) {
        message_ = e.what();
        return;
    }
    afterReload();
}

void EditSession::afterReload()
{
    // Has to follow each successful run_.reload: the controls, the sync link and the clock's end
    // belong to the graph and length that were just replaced.
    bindControls();
    if (link_)
        link_->afterReload();
    clock_.setEnd(run_.endSeconds());
}

void EditSession::keepJournal()
{
    // While the last session's offer is unanswered nothing is written, as that would overwrite the
    // offered edits in the same file. The revision test makes the call in each frame cheap.
    if (!editor_ || !offered_.empty() || editor_->revision() == journaled_)
        return;
    // Noted before writing, so a journal that cannot be written is reported once per revision and
    // not tried again in each frame.
    journaled_ = editor_->revision();
    try {
        // With nothing unsaved the file is removed, and the next start finds nothing to offer.
        if (editor_->unsaved().empty())
            std::filesystem::remove(journalPath_);
        else
            writeWholeFile(journalPath_, journalText(editor_->journal()));
    } catch (const std::exception& e) {
        message_ = std::string("the unsaved edits cannot be kept beside the source: ") + e.what();
    }
}

void EditSession::restoreJournal()
{
    if (!editor_ || offered_.empty())
        return;
    try {
        // The editor may fit just some of the offered edits into the present source, so the
        // message lists those it lost as well.
        const SourceEditor::Reread restored = editor_->restore(offered_);
        message_ = "restored the unsaved edits of " + std::to_string(restored.kept) + " place(s)";
        for (const std::string& lost : restored.lost)
            message_ += "\ncould not restore: " + lost;
        replay();
    } catch (const std::exception& e) {
        message_ = e.what();
    }
    offered_.clear();
    // The largest 64-bit number stands for no revision journaled, so the next keepJournal sees a
    // difference.
    journaled_ = ~std::uint64_t(0); // written (or removed) again at once
}

void EditSession::discardJournal()
{
    offered_.clear();
    journaled_ = ~std::uint64_t(0); // written (or removed) again at once
    // This form of remove reports a failure in the code instead of throwing, and a journal that
    // cannot be removed does not stop the discard.
    std::error_code ignored;
    std::filesystem::remove(journalPath_, ignored);
    message_ = "discarded the unsaved edits of the last session";
}

void EditSession::endSession(bool discarded)
{
    if (!editsSource_ || !offered_.empty())
        return; // never answered: they stay for the next start
    // Discarded or fully saved edits leave no journal behind. Otherwise the file is brought up to
    // date for the next start.
    if (discarded || !hasUnsavedEdits()) {
        std::error_code ignored;
        std::filesystem::remove(journalPath_, ignored);
    } else {
        keepJournal();
    }
}

void EditSession::picked(std::optional<std::size_t> clip)
{
    const Project& project = run_.project();
    // The clip number counts the clips active at the context's present time, so it must come from
    // a picture drawn at that time.
    const std::vector<const Clip*> playing = project.context->activeClipsAt(project.context->getTime());
    if (!clip || *clip >= playing.size()) {
        message_ = "picked: no clip drew that pixel";
        return;
    }
    // The clip's root is looked up by address, and its position in the list is the item number to
    // select.
    const auto at = std::find(project.items.begin(), project.items.end(), playing[*clip]->root);
    if (at == project.items.end())
        return;
    selected_ = static_cast<int>(at - project.items.begin());
    const doc::Document* doc = document();
    const std::vector<const doc::Node*> nodes = doc ? doc::itemTable(doc->graph) : std::vector<const doc::Node*>{};
    // The name comes from the source's node table. Without a document, or with a number beyond the
    // table, the number itself is shown, such as #12.
    message_ = "picked: the clip of " + (static_cast<std::size_t>(selected_) < nodes.size()
                                             ? nodeName(*nodes[static_cast<std::size_t>(selected_)], selected_)
                                             : "#" + std::to_string(selected_));
}

void EditSession::playConstant(int item, std::size_t field, const std::vector<std::int32_t>& numbers)
{
    // The running graph alone is changed, so values can be tried without an edit; playWritten puts
    // the source's values back. An item number out of range throws.
    Operator& running = *run_.project().items.at(static_cast<std::size_t>(item));
    setFieldConstant(running, field, numbers);
}

void EditSession::playCurve(int item, std::size_t field, std::size_t component, const doc::Curve& curve)
{
    // The running field may have no curve operator for this component; then nothing is played.
    if (AnimationOperator* running = fieldCurve(*run_.project().items.at(static_cast<std::size_t>(item)), field, component)) {
        running->setCurve(sync::animationKeys(curve), curve.before, curve.after);
        running->invalidate();
    }
}

void EditSession::playWritten(int item, std::size_t field)
{
    const doc::Document* doc = document();
    if (!doc)
        return;
    const std::vector<const doc::Node*> nodes = doc::itemTable(doc->graph);
    // Unlike playConstant, this ignores an item that is out of range. The field number must be
    // valid, since at() throws otherwise.
    if (item <= 0 || static_cast<std::size_t>(item) >= nodes.size())
        return;
    const doc::Field& written = nodes[static_cast<std::size_t>(item)]->fields.at(field);
    if (written.mode == ModeAnimated) {
        for (std::size_t c = 0; c < written.curves.size(); ++c)
            playCurve(item, field, c, written.curves[c]);
    } else {
        playConstant(item, field, written.numbers);
    }
}

// One edit: recorded in the source, then played; a refusal changes nothing and says why.
// A field's edit plays by setting that field of the running graph to what the source now
// says; an edit of the timeline reloads the run.
template <class Edit> bool EditSession::edit(Edit&& change, std::optional<std::pair<int, std::size_t>> field)
{
    if (!editor_)
        return false;
    try {
        change(*editor_);
    } catch (const std::exception& e) {
        message_ = e.what();
        if (field)
            playWritten(field->first, field->second); // whatever a drag left there goes
        return false;
    }
    // Cleared before playing, because replay may put an error of its own there. Callers that add
    // notes do so after edit returns.
    message_.clear();
    if (field)
        playWritten(field->first, field->second);
    else
        replay();
    // Done with the edit itself, so a crash before the next frame does not lose it.
    keepJournal();
    return true;
}

bool EditSession::setConstant(int item, std::size_t field, const std::vector<std::int32_t>& numbers)
{
    // Here and in the key edits below the field is named, so edit sets that one field and spares
    // the run a reload.
    return edit([&](SourceEditor& e) { e.setConstant(item, field, numbers); }, std::pair{item, field});
}

bool EditSession::setKey(int item, std::size_t field, std::size_t component, std::size_t key, std::int32_t time,
                         std::int32_t value)
{
    return edit([&](SourceEditor& e) { e.setKey(item, field, component, key, time, value); }, std::pair{item, field});
}

bool EditSession::addKey(int item, std::size_t field, std::size_t component, std::int32_t time, std::int32_t value)
{
    return edit([&](SourceEditor& e) { e.addKey(item, field, component, time, value); }, std::pair{item, field});
}

bool EditSession::removeKey(int item, std::size_t field, std::size_t component, std::size_t key)
{
    return edit([&](SourceEditor& e) { e.removeKey(item, field, component, key); }, std::pair{item, field});
}

bool EditSession::setKeyShape(int item, std::size_t field, std::size_t component, std::size_t key, const doc::Key& shape)
{
    return edit([&](SourceEditor& e) { e.setKeyShape(item, field, component, key, shape); }, std::pair{item, field});
}

// A clip moved over another hides it where they meet: what the move made newly wrong is said.
bool EditSession::setClipTimes(std::size_t track, std::size_t clip, std::int32_t start, std::int32_t end)
{
    if (!editor_)
        return false;
    // Taken before the move and compared by message text, so that warnings the project already had
    // are not repeated as news of this edit.
    const Diagnostics before = projectWarnings(*document());
    if (!edit([&](SourceEditor& e) { e.setClipTimes(track, clip, start, end); }, std::nullopt))
        return false;
    for (Diagnostic& warning : projectWarnings(*document())) {
        const auto same = [&](const Diagnostic& old) { return old.message == warning.message; };
        if (std::none_of(before.begin(), before.end(), same)) {
            editor_->compiled().sourceMap.locate(warning);
            message_ += (message_.empty() ? "" : "\n") +
                        formatDiagnostic(warning.file.empty() ? live_->path() : warning.file, warning);
        }
    }
    return true;
}

bool EditSession::restructure(const Structure& change)
{
    // The results are carried out of the lambda in these variables, because edit clears message_
    // after the change and notes written inside would be lost.
    std::vector<std::string> notes;
    int made = 0;
    std::string madeLabel;
    const bool took = edit(
        [&](SourceEditor& e) {
            GraphEdits edits(e.compiled(), e.texts(), e.files().front(), builtinTempoMap());
            StructureChange c = change(edits);
            // An input of a family its slot does not take is refused, with the check's words.
            const Diagnostics before = inputFamilyProblems(e.compiled().document);
            e.replaceTexts(c.texts, [&](const CompiledProject& compiled) {
                for (Diagnostic problem : inputFamilyProblems(compiled.document)) {
                    // A problem the project had before does not block the change. A new one
                    // throws, and edit turns that into a refusal with the located problem as its
                    // message.
                    const auto same = [&](const Diagnostic& old) { return old.message == problem.message; };
                    if (std::none_of(before.begin(), before.end(), same)) {
                        compiled.sourceMap.locate(problem);
                        throw std::invalid_argument(
                            formatDiagnostic(problem.file.empty() ? live_->path() : problem.file, problem));
                    }
                }
            });
            notes = std::move(c.notes);
            made = c.item;
            madeLabel = c.label;
        },
        std::nullopt);
    if (!took)
        return false;
    for (const std::string& note : notes)
        message_ += (message_.empty() ? "" : "\n") + note;
    // The change can shift item numbers, so a labelled node is looked up again in the new
    // document. A result of 0 leaves the selection alone.
    if (!madeLabel.empty() && document())
        made = doc::findItem(document()->graph, madeLabel);
    if (made != 0)
        selected_ = made;
    return true;
}

// An expression builds nodes of its own: the run plays the whole project again.
bool EditSession::setFieldText(int item, std::size_t field, const std::string& text)
{
    return edit([&](SourceEditor& e) { e.setFieldText(item, field, text); }, std::nullopt);
}

void EditSession::undo() { step(true); }
void EditSession::redo() { step(false); }

// Any edit may come back or go: the run plays the whole project again.
void EditSession::step(bool back)
{
    if (!editor_)
        return;
    try {
        // A false result means there is no step in that direction, and neither the run nor the
        // journal is touched.
        if (!(back ? editor_->undo() : editor_->redo())) {
            message_ = back ? "nothing to undo" : "nothing to redo";
            return;
        }
    } catch (const std::exception& e) {
        message_ = e.what();
        return;
    }
    message_.clear();
    replay();
    keepJournal();
}

bool EditSession::save()
{
    // Without an editor there are no edits to save, which counts as success.
    if (!editor_)
        return true;
    try {
        const SourceEditor::Saved saved = editor_->save(writeSource);
        // The session's own write must not come back through followDisk as a change made
        // elsewhere.
        live_->acceptCurrent();
        message_ = "saved " + std::to_string(saved.written.size()) + " file(s)";
        for (const std::string& file : saved.merged)
            message_ += "\n" + file + " had changed on disk: the edits were merged into it";
        if (!saved.conflicts.empty()) {
            message_ += "\nnot saved: the disk's text changed where these edits are:";
            for (const std::string& line : saved.conflicts)
                message_ += "\n  " + line;
        }
        // A merge brought in text from the disk that the run has not played yet.
        if (!saved.merged.empty())
            replay();
        keepJournal();
        // Files in conflict stay unsaved, so the result is false even when other files were
        // written.
        return saved.conflicts.empty();
    } catch (const std::exception& e) {
        message_ = e.what();
        return false;
    }
}

bool EditSession::hasUnsavedEdits() const { return editor_ && !editor_->unsaved().empty(); }

std::vector<std::string> EditSession::conflictedFiles() const
{
    // Without an editor the list stays empty.
    std::vector<std::string> files;
    if (editor_)
        for (const auto& [file, text] : editor_->diskConflicts())
            files.push_back(file);
    return files;
}

void EditSession::takeDiskText()
{
    if (!editor_)
        return;
    try {
        // The conflicts must be settled first: as long as there are any, a reread stops and reads
        // nothing.
        editor_->takeDiskText();
        editor_->reread(); // the rest of what changed on disk
        replay();
        message_ = "took the disk's text (Ctrl-Z brings your edits back)";
    } catch (const std::exception& e) {
        message_ = e.what();
    }
}

void EditSession::overwriteDisk()
{
    if (!editor_)
        return;
    try {
        // There is no replay here: the text written is the editor's own, which the run was given
        // when the conflict was found or the edit was made.
        const std::vector<std::string> written = editor_->overwriteDisk(writeSource);
        live_->acceptCurrent();
        message_ = "wrote " + std::to_string(written.size()) + " file(s) over the disk's text (Ctrl-Z brings it back)";
    } catch (const std::exception& e) {
        message_ = e.what();
    }
}

std::string EditSession::loadError() const
{
    // An error from the live project itself comes before the run's refusal of a version that could
    // be read.
    if (live_ && !live_->error().empty())
        return live_->error();
    return reloadError_;
}

} // namespace zf
