// The studio's model without a window: edits through the session play and are written, the
// sync editor's keys outlive every reload the session makes, the clock's end follows the
// project, and the plot looks without stepping what keeps state.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "graph/float_operator.h"
#include "playback/demo_run.h"
#include "playback/sync_link.h"
#include "project/sync/track_file.h"
#include "project/text_format/source_editor.h"
#include "studio/edit_session.h"
#include "studio/value_plot.h"
#include "support/test_sync_editor.h"

namespace zf {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// `out` (item 1) follows the track "camera:z"; `level` (item 2) is a constant; one clip.
const std::string syncedSource = "graph\n"
                                 "  out: FloatOperator\n"
                                 "    value = sync \"camera:z\"\n"
                                 "  level: FloatOperator\n"
                                 "    value = 1\n"
                                 "timeline\n"
                                 "  track\n"
                                 "    clip out from 0 to 20\n";

// Each test calls open once to write a project into its own folder and start a run and a session
// on it. It then edits through session_, reads what plays through valueOf and reads what was
// written through saved. Edits give times and values in 1024ths, so 25 * 1024 is 25 seconds and 3
// * 1024 is the value 3.
class EditSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The running test's name keeps the tests of this fixture out of each other's files.
        folder_ = fs::temp_directory_path() /
                  ("zf_session_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was stopped before TearDown can leave the folder behind, and an old track
        // file in it would change what the project compiles to.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string mainPath() const { return (folder_ / "main.zfp").string(); }

    // The run and its session on `source`, as the studio opens them.
    void open(const std::string& source, const std::optional<SyncAddress>& sync = std::nullopt)
    {
        // The stream is a temporary, closed at the end of this statement, so the whole text is on
        // disk before the poll reads it.
        std::ofstream(mainPath()) << source;
        LiveProject live(mainPath());
        std::optional<ProjectFile> first = live.poll();
        // A fatal assertion needs a function returning void, so open hands over its results in
        // run_ and session_.
        ASSERT_TRUE(first) << live.error();
        run_ = std::make_unique<DemoRun>(RunInputs{std::move(*first), nullptr, "", AudioStream::Clock::Virtual},
                                         DemoSettings{});
        session_ = std::make_unique<EditSession>(*run_, std::move(live), sync);
    }

    // Moves the run's time to `seconds` and leaves it there. The item must be a FloatOperator,
    // since the cast is unchecked. It is looked up afresh on each call, so no pointer is held
    // across an edit.
    float valueOf(int item, double seconds)
    {
        run_->setTimeAt(seconds);
        return static_cast<FloatOperator*>(run_->project().items[static_cast<std::size_t>(item)])->getValue();
    }

    std::string saved() const
    {
        std::ifstream in(mainPath());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path folder_;
    std::unique_ptr<DemoRun> run_;
    // Declared after run_, and so destroyed before the run it was built on.
    std::unique_ptr<EditSession> session_;
};

TEST_F(EditSessionTest, TheSyncEditorsKeysOutliveUndoRedoAndAClipMove)
{
    test::TestSyncEditor editor({{"camera:z", {{0, 5.0f, sync::Interpolation::Step}}}});
    open(syncedSource, SyncAddress{"127.0.0.1", editor.port()});
    ASSERT_EQ(valueOf(1, 1.0), 0.0f) << "no saved track: the blob holds nothing";
    // The key arrives over a connection, so the session is advanced until it plays, for five
    // seconds at most. valueOf sets the time back to 1 on each pass, so the small advances don't
    // add up.
    for (auto end = std::chrono::steady_clock::now() + 5s; valueOf(1, 1.0) != 5.0f && std::chrono::steady_clock::now() < end;) {
        session_->advance(0.001);
        std::this_thread::sleep_for(1ms);
    }
    // The loop also ends when time runs out; this tells the two endings apart.
    ASSERT_EQ(valueOf(1, 1.0), 5.0f) << "the editor's key plays";

    // Track 0, clip 0, now from 0 to 25 seconds: second 1 stays inside the clip, so a changed
    // value could only come from a lost key.
    ASSERT_TRUE(session_->setClipTimes(0, 0, 0, 25 * 1024));
    EXPECT_EQ(valueOf(1, 1.0), 5.0f) << "after a clip move";
    session_->undo();
    EXPECT_EQ(valueOf(1, 1.0), 5.0f) << "after an undo";
    session_->redo();
    EXPECT_EQ(valueOf(1, 1.0), 5.0f) << "after a redo";
    ASSERT_TRUE(session_->setConstant(2, 0, {3 * 1024}));
    EXPECT_EQ(valueOf(2, 1.0), 3.0f);
    EXPECT_EQ(valueOf(1, 1.0), 5.0f) << "after a field's edit";
}

// A compile reads the tracks' saved files as they are now: the sync editor saves them while
// the studio runs.
TEST_F(EditSessionTest, AnEditCompilesWithTheTrackFilesAsTheyAreNow)
{
    const std::string relative = sync::trackFilePath("sync/sync", "camera:z");
    // Saved before open, so the first compile already finds the value 2.
    sync::saveTrackFile(folder_.string(), relative, sync::Track({{0, 2.0f, sync::Interpolation::Step}}));
    open(syncedSource);
    ASSERT_EQ(valueOf(1, 1.0), 2.0f);
    // No sync address was given to open, so the 7 can reach the graph only through this file, read
    // again by the edit that follows.
    sync::saveTrackFile(folder_.string(), relative, sync::Track({{0, 7.0f, sync::Interpolation::Step}}));
    ASSERT_TRUE(session_->setClipTimes(0, 0, 0, 25 * 1024));
    EXPECT_EQ(valueOf(1, 1.0), 7.0f);
}

TEST_F(EditSessionTest, TheClocksEndFollowsTheLastClip)
{
    open(syncedSource);
    EXPECT_DOUBLE_EQ(session_->clock().end(), 20.0);
    ASSERT_TRUE(session_->setClipTimes(0, 0, 0, 30 * 1024));
    EXPECT_DOUBLE_EQ(session_->clock().end(), 30.0);
    // 28 lies past the old end of 20 and inside the new one of 30, so the undo below has to pull
    // the time back to 20.
    session_->seekTo(28);
    EXPECT_DOUBLE_EQ(session_->clock().time(), 28.0) << "the new tail is reached";
    session_->undo();
    EXPECT_DOUBLE_EQ(session_->clock().end(), 20.0);
    EXPECT_DOUBLE_EQ(session_->clock().time(), 20.0) << "the time stays within the demo";
}

TEST_F(EditSessionTest, AClipMovedOverAnotherSaysItHidesIt)
{
    // The clips touch at 5 without overlapping. Ending `a` at 8 covers `b` from 5 to 8, and ending
    // it at 4 uncovers it again.
    open("graph\n  a: FloatOperator\n  b: FloatOperator\n"
         "timeline\n  track\n    clip a from 0 to 5\n    clip b from 5 to 10\n");
    ASSERT_TRUE(session_->setClipTimes(0, 0, 0, 8 * 1024));
    EXPECT_NE(session_->message().find("hides"), std::string::npos) << session_->message();
    EXPECT_NE(session_->message().find("main.zfp:"), std::string::npos) << "at its place: " << session_->message();
    ASSERT_TRUE(session_->setClipTimes(0, 0, 0, 4 * 1024));
    EXPECT_EQ(session_->message(), "") << "nothing hidden any more";
}

// What the studio saves is what the author wrote, moved: a clip dragged a bar later keeps its
// bars and beats, a key dragged sideways keeps its value's token.
TEST_F(EditSessionTest, AMoveIsSavedInTheAuthorsNotation)
{
    open("graph\n  out: FloatOperator\n    value = curve\n      key 1bar 255\n      key 4 6.2832\n"
         "timeline\n  track\n    clip out from @10.3 to @11.3\n");
    // A copy, so the times stay those from before the edit.
    const doc::Clip clip = session_->document()->timeline[0].clips[0];
    // A bar lasts 1.92 seconds here: 1.92 * 1024 = 1966.08, rounded to 1966.
    const std::int32_t bar = static_cast<std::int32_t>(std::lround(1.92 * 1024));
    ASSERT_TRUE(session_->setClipTimes(0, 0, clip.start + bar, clip.end + bar));
    const doc::Key key = session_->document()->graph.roots[0].fields[0].curves[0].keys[1];
    // Item 1, field 0, curve 0, key 1: the time goes from 4 to 5 seconds and the value is passed
    // back as it was, so its token 6.2832 must survive.
    ASSERT_TRUE(session_->setKey(1, 0, 0, 1, key.time + 1024, key.value));
    ASSERT_TRUE(session_->save());
    EXPECT_NE(saved().find("clip out from @11.3 to @12.3\n"), std::string::npos) << saved();
    EXPECT_NE(saved().find("key 5 6.2832\n"), std::string::npos) << saved();
    EXPECT_NE(saved().find("key 1bar 255\n"), std::string::npos) << saved();
}

TEST_F(EditSessionTest, AnEditIsPlayedWrittenOnSaveAndARefusalChangesNothing)
{
    open(syncedSource);
    // Playing a constant changes the running graph only; the edit that counts as unsaved is
    // setConstant.
    session_->playConstant(2, 0, {4 * 1024});
    EXPECT_EQ(valueOf(2, 1.0), 4.0f) << "a drag plays at once";
    EXPECT_FALSE(session_->hasUnsavedEdits());
    ASSERT_TRUE(session_->setConstant(2, 0, {3 * 1024}));
    EXPECT_TRUE(session_->hasUnsavedEdits());
    EXPECT_EQ(saved(), syncedSource) << "nothing is written before a save";
    ASSERT_TRUE(session_->save());
    EXPECT_NE(saved().find("    value = 3\n"), std::string::npos) << saved();
    EXPECT_FALSE(session_->hasUnsavedEdits());

    // Leaves 9 playing without an edit, so the refusal below has something to put back: the 3 set
    // earlier.
    session_->playConstant(2, 0, {9 * 1024});
    EXPECT_FALSE(session_->setKey(2, 0, 0, 0, 0, 0)) << "a constant has no keys";
    EXPECT_FALSE(session_->message().empty());
    EXPECT_EQ(valueOf(2, 1.0), 3.0f) << "the refused edit's drag is undone in the running graph";
}

// Looking at a value over time leaves a node that keeps state as it was: its plot is recorded
// as it plays. A node whose value depends only on the time is run at the times of the plot.
TEST_F(EditSessionTest, ThePlotRunsOnlyWhatKeepsNoState)
{
    open("graph\n"
         "  ramp: FloatOperator\n"
         "    value = curve\n"
         "      key 0 0\n"
         "      key 10 10\n"
         "  follower: MathInterpolator\n"
         "  watched: FloatOperator\n"
         "    value = follower\n"
         "timeline\n"
         "  track\n"
         "    clip ramp from 0 to 20\n");
    // The items count from 1 in source order here: ramp, follower, watched.
    EXPECT_FALSE(readsState(*run_->project().items[1]));
    EXPECT_TRUE(readsState(*run_->project().items[2]));
    EXPECT_TRUE(readsState(*run_->project().items[3])) << "through its link";

    run_->setTimeAt(6);
    ValuePlot plot;
    plot.update(run_->project(), 1, 6);
    EXPECT_FALSE(plot.recorded());
    ASSERT_EQ(plot.values().size(), static_cast<std::size_t>(ValuePlot::samples));
    // The ramp's value equals its time from 0 to 10, so the samples show the plot's span: 2 to 10
    // around the playhead at 6, four seconds each way.
    EXPECT_NEAR(plot.values().front(), 2.0f, 1e-3);
    EXPECT_NEAR(plot.values()[ValuePlot::samples / 2], 6.0f, 1e-3);
    EXPECT_NEAR(plot.values().back(), 10.0f, 1e-3);
    // Running the node at other times moves the context's time, which has to be restored for
    // whatever evaluates next.
    EXPECT_FLOAT_EQ(run_->project().context->getTime(), 6.0f) << "the time is back at the playhead";

    ValuePlot watched;
    watched.update(run_->project(), 3, 6);
    EXPECT_TRUE(watched.recorded());
    const std::vector<float>& values = watched.values();
    EXPECT_FALSE(std::isnan(values[ValuePlot::samples / 2])) << "the value played now";
    // NaN marks a time with no recorded value. After a single update only the middle sample, the
    // playhead's, is filled.
    EXPECT_TRUE(std::isnan(values.front()) && std::isnan(values.back())) << "nothing else was run";
}

} // namespace
} // namespace zf
