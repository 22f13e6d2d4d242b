// The live link to a sync editor, against the test editor: greetings, tracks asked for by
// name and answered with keys, keys set and deleted while the graph runs, seeking, pausing,
// saving, a stream that cannot be trusted, and an editor that goes away and comes back.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include <unistd.h>

#include "graph/float_operator.h"
#include "playback/demo_run.h"
#include "playback/sync_link.h"
#include "project/sync/sync_protocol.h"
#include "project/sync/track_file.h"
#include "project/text_format/project_compiler.h"
#include "support/test_sync_editor.h"

namespace zf {
namespace {

namespace fs = std::filesystem;
using sync::Interpolation;
using namespace std::chrono_literals;

// `out` (item 1) follows the track "camera:z", `fx` (item 2) the track "fx/glow amount".
const std::string source = "graph\n"
                           "  out: FloatOperator\n"
                           "    value = sync \"camera:z\"\n"
                           "  fx: FloatOperator\n"
                           "    value = sync \"fx/glow amount\"\n"
                           "timeline\n"
                           "  track\n"
                           "    clip out from 0 to 20\n";

// One key of each interpolation. A key's interpolation shapes the stretch from its own row to the
// next key, and a row lasts 0.06 s, so the last key, on row 100, falls at 6 s.
const std::vector<sync::Key> zKeys = {{0, 1.5f, Interpolation::Smooth},
                                      {32, -4.0f, Interpolation::Ramp},
                                      {64, 2.0f, Interpolation::Linear},
                                      {100, 7.0f, Interpolation::Step}};

class SyncLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder carries the test's name, so tests of this suite running side by side do not
        // write into each other's project.
        folder_ = fs::temp_directory_path() /
                  ("zf_sync_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was cut short may have left its folder behind, and track files in it would be
        // compiled into the project.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        std::ofstream(folder_ / "main.zfp") << source;
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Reads and compiles the project from the folder on each call. A second call therefore picks
    // up track files saved in the meantime, which is how the tests check what a save wrote.
    std::unique_ptr<DemoRun> run()
    {
        return std::make_unique<DemoRun>(
            RunInputs{readProjectFile((folder_ / "main.zfp").string()), nullptr, "", AudioStream::Clock::Virtual},
            DemoSettings{});
    }
    static SyncAddress at(const test::TestSyncEditor& editor) { return {"127.0.0.1", editor.port()}; }
    // Moves the run to the given time and reads the item there. The item has to be a
    // FloatOperator, because the cast is not checked, and the run stays at that time afterwards.
    static float valueOf(DemoRun& run, int item, double seconds)
    {
        run.setTimeAt(seconds);
        return static_cast<FloatOperator*>(run.project().items[static_cast<std::size_t>(item)])->getValue();
    }
    // Polls until `done` or a few seconds have passed.
    template <class Done>
    static bool pollUntil(SyncLink& link, Done done, SyncClient::Events* last = nullptr)
    {
        for (auto end = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < end;) {
            SyncClient::Events events = link.poll();
            if (last) {
                // A seek and a pause may arrive in different polls. A poll that brings neither
                // leaves the earlier values standing, so `last` gathers the latest of each.
                last->seekRow = events.seekRow ? events.seekRow : last->seekRow;
                last->paused = events.paused ? events.paused : last->paused;
            }
            // Asked after the poll, so the link has been polled at least once before the condition
            // can hold.
            if (done())
                return true;
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }

    fs::path folder_;
};

TEST_F(SyncLinkTest, GreetsAsksForEveryTrackByNameAndPlaysTheEditorsKeys)
{
    test::TestSyncEditor editor({{"camera:z", zKeys}});
    auto demo = run();
    SyncLink link(*demo, at(editor));
    EXPECT_EQ(valueOf(*demo, 1, 1.0), 0.0f); // no saved track yet
    link.fetchOnce();
    EXPECT_TRUE(editor.greetingsRight());
    // The order counts as well as the names: later messages give a track by its place in this
    // list, 0 for "camera:z" and 1 for "fx/glow amount".
    EXPECT_EQ(editor.waitForTracks(2), (std::vector<std::string>{"camera:z", "fx/glow amount"}));
    const sync::Track expected(zKeys);
    for (double row : {0.0, 10.0, 32.0, 40.5, 64.0, 80.0, 120.0}) {
        // Half a millisecond past the row keeps rounding from putting the time just before it. The
        // expected value is taken at rowAt of the same time, so the shift does not count as an
        // error. Row 120 lies beyond the last key.
        const double seconds = link.secondsOfRow(0) + row * 0.06 + 0.0005;
        EXPECT_NEAR(valueOf(*demo, 1, seconds), expected.valueAt(link.rowAt(seconds)), 0.01) << "row " << row;
    }
    EXPECT_EQ(link.status(), "sync: editor at 127.0.0.1:" + std::to_string(editor.port()));
}

TEST_F(SyncLinkTest, AnEditorThatAnswersAnotherGreetingIsRefused)
{
    test::TestSyncEditor editor({{"camera:z", zKeys}}, 0, "hello, world");
    auto demo = run();
    SyncLink link(*demo, at(editor));
    // A plain EXPECT_THROW would not look at the message, and the message has to say what is wrong
    // with the other side.
    try {
        link.fetchOnce();
        ADD_FAILURE() << "a wrong greeting was accepted";
    } catch (const SyncError& e) {
        EXPECT_NE(std::string(e.what()).find("not a sync editor"), std::string::npos) << e.what();
    }
    EXPECT_EQ(valueOf(*demo, 1, 1.0), 0.0f);
}

TEST_F(SyncLinkTest, KeysSetAndDeletedChangeTheRunningGraphAtOnce)
{
    test::TestSyncEditor editor;
    auto demo = run();
    SyncLink link(*demo, at(editor));
    ASSERT_TRUE(pollUntil(link, [&] { return link.client().connected(); }));
    // Waits until both tracks have been asked for, so that the track numbers in the messages below
    // already mean something to both sides.
    ASSERT_EQ(editor.waitForTracks(2).size(), 2u);
    // The time is set once and then left alone, so each change of value below comes from a key
    // message and not from the clock.
    demo->project().context->setTime(2.0f);
    auto* out = static_cast<FloatOperator*>(demo->project().items[1]);
    editor.send(sync::setKeyMessage(0, {0, 3.0f, Interpolation::Step}));
    ASSERT_TRUE(pollUntil(link, [&] { return out->getValue() == 3.0f; }));
    // A key on row 20 (1.2 s), linear to row 40 (2.4 s): 2 s is two thirds of the way.
    editor.send(sync::setKeyMessage(0, {20, 6.0f, Interpolation::Linear}));
    editor.send(sync::setKeyMessage(0, {40, 9.0f, Interpolation::Step}));
    // 2 s is row 33.3, which is 13.3 of the 20 rows between the keys: 6 + (9 - 6) * 2 / 3 = 8.
    ASSERT_TRUE(pollUntil(link, [&] { return std::abs(out->getValue() - 8.0f) < 0.01f; })) << out->getValue();
    editor.send(sync::deleteKeyMessage(0, 40));
    // With the key on row 40 gone, the one on row 20 is the last. There is nothing left to lead
    // towards, so its 6 holds.
    ASSERT_TRUE(pollUntil(link, [&] { return out->getValue() == 6.0f; })) << out->getValue();
}

TEST_F(SyncLinkTest, TheEditorSeeksAndPausesAndHearsWhereThePlayerIs)
{
    test::TestSyncEditor editor;
    auto demo = run();
    SyncLink link(*demo, at(editor));
    ASSERT_TRUE(pollUntil(link, [&] { return link.client().connected(); }));
    SyncClient::Events seen;
    editor.send(sync::setRowMessage(96));
    editor.send(sync::pauseMessage(true));
    ASSERT_TRUE(pollUntil(link, [&] { return seen.seekRow && seen.paused; }, &seen));
    EXPECT_EQ(*seen.seekRow, 96u);
    // 96 rows of 0.06 s each.
    EXPECT_DOUBLE_EQ(link.secondsOfRow(96), 5.76);
    EXPECT_TRUE(*seen.paused);
    link.playingAt(3.0); // row 50
    EXPECT_TRUE(editor.waitForRow(50));
}

TEST_F(SyncLinkTest, SavingWritesTheTracksAsEditorsDoAndTheNextCompileTakesThem)
{
    test::TestSyncEditor editor({{"camera:z", zKeys}, {"fx/glow amount", {{8, 0.25f, Interpolation::Linear}}}});
    auto demo = run();
    SyncLink link(*demo, at(editor));
    // The save must not overtake the keys, so the test waits until the second track's single key
    // is here before the editor asks for it.
    ASSERT_TRUE(pollUntil(link, [&] { return link.client().connected() && link.client().tracks()[1].keys().size() == 1; }));
    editor.send(sync::saveTracksMessage());
    // The slash in the track's name becomes a folder and the space becomes -20, its character code
    // in hexadecimal.
    const fs::path glow = folder_ / "sync" / "sync_fx" / "glow-20amount.track";
    ASSERT_TRUE(pollUntil(link, [&] { return fs::exists(glow); }));
    std::ifstream in(glow, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    // Little-endian throughout: a count of 1 key, row 8, the float 0.25 (0x3E800000), then one
    // byte for the interpolation, 1 for linear. That makes 13 bytes.
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{1, 0, 0, 0, 8, 0, 0, 0, 0x00, 0x00, 0x80, 0x3E, 1}));
    // Compiled again, the project plays the saved keys without the editor.
    auto again = run();
    // Row 40 is 8 of the 32 rows from -4 to 2. A ramp squares that quarter, so the value is -4 + 6
    // * 0.0625 = -3.625.
    EXPECT_NEAR(valueOf(*again, 1, 40 * 0.06), -4.0 + 6.0 * 0.25 * 0.25, 0.01); // a quarter into a ramp
    // 3 s is row 50, far past the track's one key on row 8, whose value holds from there on.
    EXPECT_EQ(valueOf(*again, 2, 3.0), 0.25f);
}

TEST_F(SyncLinkTest, CommandsSplitAcrossReadsArriveWhole)
{
    test::TestSyncEditor editor;
    auto demo = run();
    SyncLink link(*demo, at(editor));
    ASSERT_TRUE(pollUntil(link, [&] { return link.client().connected(); }));
    // The message goes out in pieces, so a poll may find only its beginning. The link has to keep
    // that part until the rest has come.
    editor.send(sync::setKeyMessage(1, {0, 5.5f, Interpolation::Step}), true);
    auto* fx = static_cast<FloatOperator*>(demo->project().items[2]);
    ASSERT_TRUE(pollUntil(link, [&] { return fx->getValue() == 5.5f; }));
}

TEST_F(SyncLinkTest, AStreamThatCannotBeTrustedClosesTheConnectionAndTheKeysStay)
{
    // Two streams to refuse: a lone byte 9, and a well-formed key for track 7 when the project has
    // only tracks 0 and 1.
    for (const std::vector<std::uint8_t>& bad : {std::vector<std::uint8_t>{9},
                                                 sync::setKeyMessage(7, {0, 1.0f, Interpolation::Step})}) {
        test::TestSyncEditor editor({{"camera:z", {{0, 2.0f, Interpolation::Step}}}});
        auto demo = run();
        SyncLink link(*demo, at(editor));
        auto* out = static_cast<FloatOperator*>(demo->project().items[1]);
        demo->project().context->setTime(1.0f);
        // The good key has to be in the graph before the bad bytes go out, or its staying
        // afterwards would prove nothing.
        ASSERT_TRUE(pollUntil(link, [&] { return out->getValue() == 2.0f; }));
        editor.send(bad);
        ASSERT_TRUE(pollUntil(link, [&] { return !link.client().connected(); }));
        EXPECT_TRUE(editor.waitForClose());
        EXPECT_EQ(out->getValue(), 2.0f);
        EXPECT_NE(link.status().find("no editor"), std::string::npos) << link.status();
    }
}

TEST_F(SyncLinkTest, ComesBackWhenTheEditorDoes)
{
    auto demo = run();
    std::uint16_t port = 0;
    {
        // This editor lives just long enough to find a free port. At the brace it is gone, and the
        // link then dials a port where nobody listens.
        test::TestSyncEditor editor;
        port = editor.port();
    }
    SyncLink link(*demo, {"127.0.0.1", port});
    link.poll();
    ASSERT_TRUE(pollUntil(link, [&] { return link.status().find("no editor") != std::string::npos; }));
    // An editor starts where the first one was; the link dials it on its next try.
    test::TestSyncEditor editor({{"camera:z", {{0, 4.0f, Interpolation::Step}}}}, port);
    auto* out = static_cast<FloatOperator*>(demo->project().items[1]);
    // The link waits retryEvery between two tries, so the limit is that long plus 3 s for
    // connecting and fetching the key.
    for (auto end = std::chrono::steady_clock::now() + SyncClient::retryEvery + 3s;
         std::chrono::steady_clock::now() < end && out->getValue() != 4.0f;) {
        link.poll();
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(out->getValue(), 4.0f);
    // Counts the connections to the second editor alone, so the link dialled it once and then
    // stayed.
    EXPECT_EQ(editor.connections(), 1);
}

TEST_F(SyncLinkTest, ACompiledTrackPlaysWhatTheLiveLinkPlaysOnEveryRow)
{
    test::TestSyncEditor editor({{"camera:z", zKeys}});
    auto live = run();
    SyncLink link(*live, at(editor));
    link.fetchOnce();
    // Written after the live run was compiled, so that run has its keys from the editor alone. The
    // colon in the track's name is -3A in the file's.
    sync::saveTrackFile(folder_.string(), "sync/sync_camera-3Az.track", sync::Track(zKeys));
    auto baked = run();
    // Goes ten rows past the last key, on row 100, so the value held after the end is compared
    // too.
    for (std::uint32_t row = 0; row <= 110; ++row)
        for (double within : {0.0, 0.5}) {
            const double seconds = (row + within) * 0.06;
            // No tolerance: a project must not change, even in the last bit, when its tracks are
            // saved and compiled.
            EXPECT_EQ(valueOf(*live, 1, seconds), valueOf(*baked, 1, seconds)) << "row " << row + within;
        }
}

// An editor gone wrong, on purpose: floods, keys past what may be held, keys the blob cannot
// hold, a close in order, silence. Each poll's own time is measured inside the link, which
// stays true when other tests run beside this one.

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr double slowdown = 5;
#else
// The sanitizers make the code itself slower, so the bound below is 50 ms under them and 10 ms
// otherwise.
constexpr double slowdown = 1;
#endif
// A poll takes commands for 1.5 ms and converts changed tracks for as long again (at least
// one, about 2 ms at the cap): well under this, and far under the seconds an unbounded poll
// took. Measured in the thread's processor time, so tests running beside do not count.
constexpr double pollBoundMs = 10 * slowdown;

// The second number in statm is the resident size in pages, hence the multiplication by the page
// size. If the file cannot be read, the result is 0.
std::size_t residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    std::size_t resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

std::vector<sync::Key> manyKeys(std::uint32_t count)
{
    std::vector<sync::Key> keys;
    // Neighbouring rows differ in value, so a key applied to the wrong row shows: row 1000 holds
    // 1000 % 97 = 30.
    for (std::uint32_t row = 0; row < count; ++row)
        keys.push_back({row, float(row % 97), Interpolation::Step});
    return keys;
}

// Polls as a frame loop does, until `done` or `limit`.
template <class Done>
bool pollFrames(SyncLink& link, Done done, std::chrono::seconds limit = 60s)
{
    // Sleeps 200 microseconds between polls and allows a minute by default, since a flood has to
    // be taken in over many polls.
    for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;) {
        link.poll();
        if (done())
            return true;
        std::this_thread::sleep_for(200us);
    }
    return false;
}

TEST_F(SyncLinkTest, AFloodOfDeletesOverLongTracksKeepsEveryPollWithinItsBound)
{
    // Eight tracks of 15 000 keys each, near the cap: 120 000 keys set, then deleted one by one.
    const std::uint32_t perTrack = 15000;
    const std::size_t trackCount = 8;
    std::string graph = "graph\n";
    test::TestSyncEditor::Keys keys;
    for (std::size_t t = 0; t < trackCount; ++t) {
        graph += "  n" + std::to_string(t) + ": FloatOperator\n    value = sync \"t" + std::to_string(t) + "\"\n";
        keys["t" + std::to_string(t)] = manyKeys(perTrack);
    }
    // Replaces the project that SetUp wrote, which has to happen before run() compiles it.
    std::ofstream(folder_ / "main.zfp") << graph << "timeline\n  track\n    clip n0 from 0 to 20\n";
    test::TestSyncEditor editor(keys);
    auto demo = run();
    SyncLink link(*demo, at(editor));
    ASSERT_TRUE(pollFrames(link, [&] {
        // Holding a key and playing it are two steps: keysHeld counts what has been received, and
        // tracksWaiting falls to 0 once the changed tracks have been converted for the graph.
        // Reading a value before that could give an old one.
        return link.client().connected() && link.client().keysHeld() == trackCount * perTrack &&
               link.tracksWaiting() == 0;
    })) << link.client().keysHeld();
    EXPECT_EQ(valueOf(*demo, 1, link.secondsOfRow(1000) + 0.001), float(1000 % 97));
    editor.flood(
        [&](std::size_t i) { return sync::deleteKeyMessage(std::uint32_t(i % trackCount), std::uint32_t(i / trackCount)); },
        trackCount * perTrack);
    ASSERT_TRUE(pollFrames(link, [&] { return link.client().keysHeld() == 0 && link.tracksWaiting() == 0; }))
        << link.client().keysHeld();
    EXPECT_LT(link.pollTimes().worst, pollBoundMs);
    RecordProperty("worst_poll_us", int(link.pollTimes().worst * 1000));
    EXPECT_EQ(valueOf(*demo, 1, 3.0), 0.0f);
    EXPECT_TRUE(link.client().connected());
}

TEST_F(SyncLinkTest, FloodsOfSeeksAndPausesComeOutAsTheLatestWithinTheBound)
{
    test::TestSyncEditor editor;
    auto demo = run();
    SyncLink link(*demo, at(editor));
    ASSERT_TRUE(pollFrames(link, [&] { return link.client().connected(); }));
    const std::size_t count = 1'000'000;
    // Pauses and seeks in turn; the last pause (count - 2) plays, the last seek goes to row count - 1.
    editor.flood([](std::size_t i) { return i % 2 ? sync::setRowMessage(std::uint32_t(i)) : sync::pauseMessage(i % 4 == 0); },
                 count);
    // Kept outside the loop because a poll may bring just one of the two, or neither. A newer
    // value replaces the older one.
    std::optional<std::uint32_t> row;
    std::optional<bool> paused;
    std::size_t polls = 0;
    // The flood is read a bounded number of bytes a poll, so it takes many polls.
    for (auto end = std::chrono::steady_clock::now() + 60s;
         std::chrono::steady_clock::now() < end && !(row == count - 1 && paused == false);) {
        const SyncClient::Events events = link.poll();
        row = events.seekRow ? events.seekRow : row;
        paused = events.paused ? events.paused : paused;
        ++polls;
        std::this_thread::sleep_for(200us);
    }
    EXPECT_EQ(row, count - 1);
    EXPECT_EQ(paused, false);
    EXPECT_GT(polls, 10u);
    EXPECT_LT(link.pollTimes().worst, pollBoundMs);
    RecordProperty("worst_poll_us", int(link.pollTimes().worst * 1000));
    EXPECT_TRUE(link.client().connected());
}

TEST_F(SyncLinkTest, TenMillionKeysOfferedStopAtTheCapAndTheKeysBeforeStay)
{
    test::TestSyncEditor editor;
    auto demo = run();
    SyncLink link(*demo, at(editor));
    ASSERT_TRUE(pollFrames(link, [&] { return link.client().connected(); }));
    // Measured once the connection stands, so the growth checked below is that of the flood and
    // not of the setup.
    const std::size_t before = residentBytes();
    const std::size_t offered = 10'000'000;
    editor.flood([](std::size_t i) { return sync::setKeyMessage(0, {std::uint32_t(i), 2.0f, Interpolation::Step}); },
                 offered);
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(pollFrames(link, [&] { return !link.client().connected(); }));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("track 'camera:z' already holds " + std::to_string(sync::maxKeysPerTrack) + " keys"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("key changes received before stay applied"), std::string::npos) << said;
    // The rows arrive in rising order, so the track fills up to the cap exactly and the key after
    // that ends the connection.
    EXPECT_EQ(link.client().tracks()[0].size(), sync::maxKeysPerTrack);
    // For ten million keys the editor may get rid of 14 million bytes at most, so the link has to
    // hang up early and not read the flood to its end.
    EXPECT_LT(editor.floodBytesSent(), offered * 14 / 10);
    // Growth stays under 64 MiB. The sizes are unsigned, so the min keeps the difference from
    // wrapping round if the process has become smaller.
    EXPECT_LT(residentBytes() - std::min(before, residentBytes()), std::size_t(64) << 20);
    // Polling goes on after the connection is closed, because keys received before that may still
    // be waiting to be converted.
    pollFrames(link, [&] { return link.tracksWaiting() == 0; });
    EXPECT_EQ(valueOf(*demo, 1, 100.0), 2.0f);
    EXPECT_LT(link.pollTimes().worst, pollBoundMs);
    RecordProperty("worst_poll_us", int(link.pollTimes().worst * 1000));
}

TEST_F(SyncLinkTest, AKeyTheBlobCannotHoldClosesTheConnectionNamingItAndIsNeverKept)
{
    struct Case {
        const char* what;
        sync::Key key;
        const char* said;
    } cases[] = {
        {"a value of 8192", {8, 8192.0f, Interpolation::Step}, "track 'camera:z': the value on row 8 (value 8192)"},
        {"a value below -8192", {8, -9000.5f, Interpolation::Step}, "the value on row 8 (value -9000.5)"},
        {"a row past the blob's times", {200000, 5.0f, Interpolation::Step}, "row 200000 (value 5) falls at 12000 s"},
    };
    for (const Case& c : cases) {
        test::TestSyncEditor editor;
        auto demo = run();
        SyncLink link(*demo, at(editor));
        ASSERT_TRUE(pollFrames(link, [&] { return link.client().connected(); }));
        // A good key and the bad one in one write: the first is applied, the second never.
        std::vector<std::uint8_t> both = sync::setKeyMessage(0, {0, 5.0f, Interpolation::Step});
        const std::vector<std::uint8_t> bad = sync::setKeyMessage(0, c.key);
        both.insert(both.end(), bad.begin(), bad.end());
        editor.send(both);
        ::testing::internal::CaptureStderr();
        ASSERT_TRUE(pollFrames(link, [&] { return !link.client().connected(); })) << c.what;
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.said), std::string::npos) << c.what << ": " << said;
        // The count is 1 because the good key was taken before the bad one closed the connection.
        EXPECT_NE(said.find("the 1 key changes received before stay applied"), std::string::npos) << said;
        EXPECT_EQ(valueOf(*demo, 1, 1.0), 5.0f) << c.what;
        // The refused key must be missing from the client's own tracks too, not just from the
        // graph, since saveTracks below writes from what the link holds.
        EXPECT_EQ(link.client().tracks()[0], sync::Track({{0, 5.0f, Interpolation::Step}})) << c.what;
        link.saveTracks();
        auto again = run(); // the saved file compiles, holding the good key
        EXPECT_EQ(valueOf(*again, 1, 1.0), 5.0f) << c.what;
    }
}

TEST_F(SyncLinkTest, AKeyPastTheProjectsEndIsKept)
{
    test::TestSyncEditor editor;
    auto demo = run();
    SyncLink link(*demo, at(editor));
    ASSERT_TRUE(pollFrames(link, [&] { return link.client().connected(); }));
    editor.send(sync::setKeyMessage(0, {10000, 7.0f, Interpolation::Step})); // 600 s, past the 20 s clip
    ASSERT_TRUE(pollFrames(link, [&] { return link.client().tracks()[0].size() == 1; }));
    EXPECT_TRUE(link.client().connected());
}

TEST_F(SyncLinkTest, AnEditorThatClosesInOrderEndsTheFetchWithItsKeys)
{
    test::TestSyncEditor editor({{"camera:z", {{0, 6.0f, Interpolation::Step}}}});
    editor.closeWhenSent(2);
    auto demo = run();
    SyncLink link(*demo, at(editor));
    ::testing::internal::CaptureStderr();
    EXPECT_NO_THROW(link.fetchOnce());
    const std::string said = ::testing::internal::GetCapturedStderr();
    // An orderly close after the keys were sent is a normal end for a single fetch, so nothing may
    // be said about another try.
    EXPECT_EQ(said.find("trying again"), std::string::npos) << said;
    EXPECT_EQ(valueOf(*demo, 1, 1.0), 6.0f);
}

TEST_F(SyncLinkTest, ASilentEditorIsGivenUpOnAndTriedAgain)
{
    test::TestSyncEditor editor({}, 0, ""); // accepts, never greets
    auto demo = run();
    // The client is used without a link because its poll takes the time as an argument, which lets
    // the test pass over the long waits without sitting through them.
    SyncClient client(at(editor), {"camera:z"}, {sync::Track()}, 0.06);
    const auto t0 = SyncClient::Clock::now();
    // Each step moves the client's time on by half a second but sleeps for 5 ms, so the 5 s
    // allowed for a greeting go by in ten polls.
    for (auto t = t0; t < t0 + SyncClient::greetingWithin; t += 500ms) {
        client.poll(t);
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_NE(client.status().find("connecting"), std::string::npos) << client.status();
    ::testing::internal::CaptureStderr();
    client.poll(t0 + SyncClient::greetingWithin + 1s);
    ::testing::internal::GetCapturedStderr();
    EXPECT_NE(client.status().find("no greeting within 5 s"), std::string::npos) << client.status();
    // Only one second after giving up, which is less than retryEvery, so the editor must still
    // have seen a single connection.
    client.poll(t0 + SyncClient::greetingWithin + 2s); // too soon to try again
    EXPECT_EQ(editor.connections(), 1);
    for (auto end = std::chrono::steady_clock::now() + 5s;
         editor.connections() < 2 && std::chrono::steady_clock::now() < end;) {
        // The time passed in is exactly one retryEvery after giving up. It stays the same in each
        // round, while the loop waits in real time for the editor to see the new connection.
        client.poll(t0 + SyncClient::greetingWithin + 1s + SyncClient::retryEvery);
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(editor.connections(), 2);
}

TEST_F(SyncLinkTest, ASaveWritesWhatTheEditorTouchedAndSaysWhatItWrote)
{
    sync::saveTrackFile(folder_.string(), "sync/sync_camera-3Az.track", sync::Track({{0, 1.0f, Interpolation::Step}}));
    sync::saveTrackFile(folder_.string(), "sync/sync_fx/glow-20amount.track",
                        sync::Track({{0, 2.0f, Interpolation::Step}}));
    // A new editor with keys for neither: it empties the glow by a delete, never touches the camera.
    test::TestSyncEditor editor;
    auto demo = run();
    SyncLink link(*demo, at(editor));
    ASSERT_TRUE(pollFrames(link, [&] { return link.client().connected(); }));
    editor.send(sync::setKeyMessage(1, {4, 3.0f, Interpolation::Step}));
    // Set and then deleted, the track ends up empty but counts as touched, so the save writes it
    // as an empty file over the old one.
    editor.send(sync::deleteKeyMessage(1, 4));
    // Both conditions are needed. The editor offered no keys, so an empty track by itself could be
    // one that no message has reached yet.
    ASSERT_TRUE(pollFrames(link, [&] { return link.client().touched()[1] && link.client().tracks()[1].empty(); }));
    const std::string said = link.saveTracks();
    EXPECT_NE(said.find("saved 1 of 2 tracks"), std::string::npos) << said;
    EXPECT_NE(said.find("1 the editor never touched keep their files"), std::string::npos) << said;
    auto again = run();
    EXPECT_EQ(valueOf(*again, 1, 1.0), 1.0f); // the camera's file as it was
    EXPECT_EQ(valueOf(*again, 2, 1.0), 0.0f); // the glow saved empty
}

TEST_F(SyncLinkTest, ASaveNeverFollowsASymbolicLinkOutOfTheProject)
{
    // Lies beside the project folder, where TearDown does not reach, so the test clears it away
    // itself, before and after.
    const fs::path outside = folder_.parent_path() / (folder_.filename().string() + "_outside");
    fs::remove_all(outside);
    fs::create_directories(outside);
    // The name "sync" is where track files go, so each path the save builds would lead through
    // this link.
    fs::create_symlink(outside, folder_ / "sync");
    test::TestSyncEditor editor;
    auto demo = run();
    SyncLink link(*demo, at(editor));
    ASSERT_TRUE(pollFrames(link, [&] { return link.client().connected(); }));
    editor.send(sync::setKeyMessage(0, {0, 1.0f, Interpolation::Step}));
    // Tracks the editor never touched are left out of a save, so one has to be touched or the save
    // would have nothing to refuse.
    ASSERT_TRUE(pollFrames(link, [&] { return link.client().touched()[0]; }));
    const std::string said = link.saveTracks();
    EXPECT_NE(said.find("saved 0 of 2 tracks"), std::string::npos) << said;
    EXPECT_NE(said.find("symbolic link"), std::string::npos) << said;
    EXPECT_TRUE(fs::is_empty(outside));
    fs::remove_all(outside);
}

TEST(SyncAddress, ReadsPortsAndHosts)
{
    EXPECT_EQ(parseSyncAddress("1338").text(), "127.0.0.1:1338");
    EXPECT_EQ(parseSyncAddress("studio.local:4000").text(), "studio.local:4000");
    // The brackets set an IPv6 host's own colons apart from the one before the port, and they are
    // not part of the host.
    EXPECT_EQ(parseSyncAddress("[::1]:1338").host, "::1");
    // In turn: nothing at all, no number, a port of 0, one above 65535, an empty host, an empty
    // port, and letters after the digits.
    for (const char* bad : {"", "x", "0", "70000", ":1338", "host:", "host:12ab"})
        EXPECT_THROW(parseSyncAddress(bad), SyncError) << bad;
}

} // namespace
} // namespace zf
