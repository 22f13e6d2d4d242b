// The live link to a sync editor, against the test editor: greetings, tracks asked for by
// name and answered with keys, keys set and deleted while the graph runs, seeking, pausing,
// saving, a stream that cannot be trusted, and an editor that goes away and comes back.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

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

const std::vector<sync::Key> zKeys = {{0, 1.5f, Interpolation::Smooth},
                                      {32, -4.0f, Interpolation::Ramp},
                                      {64, 2.0f, Interpolation::Linear},
                                      {100, 7.0f, Interpolation::Step}};

class SyncLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = fs::temp_directory_path() /
                  ("zf_sync_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        std::ofstream(folder_ / "main.zfp") << source;
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::unique_ptr<DemoRun> run()
    {
        return std::make_unique<DemoRun>(
            RunInputs{readProjectFile((folder_ / "main.zfp").string()), nullptr, "", AudioStream::Clock::Virtual},
            DemoSettings{});
    }
    static SyncAddress at(const test::TestSyncEditor& editor) { return {"127.0.0.1", editor.port()}; }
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
                last->seekRow = events.seekRow ? events.seekRow : last->seekRow;
                last->paused = events.paused ? events.paused : last->paused;
            }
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
    EXPECT_EQ(editor.waitForTracks(2), (std::vector<std::string>{"camera:z", "fx/glow amount"}));
    const sync::Track expected(zKeys);
    for (double row : {0.0, 10.0, 32.0, 40.5, 64.0, 80.0, 120.0}) {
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
    ASSERT_EQ(editor.waitForTracks(2).size(), 2u);
    demo->project().context->setTime(2.0f);
    auto* out = static_cast<FloatOperator*>(demo->project().items[1]);
    editor.send(sync::setKeyMessage(0, {0, 3.0f, Interpolation::Step}));
    ASSERT_TRUE(pollUntil(link, [&] { return out->getValue() == 3.0f; }));
    // A key on row 20 (1.2 s), linear to row 40 (2.4 s): 2 s is two thirds of the way.
    editor.send(sync::setKeyMessage(0, {20, 6.0f, Interpolation::Linear}));
    editor.send(sync::setKeyMessage(0, {40, 9.0f, Interpolation::Step}));
    ASSERT_TRUE(pollUntil(link, [&] { return std::abs(out->getValue() - 8.0f) < 0.01f; })) << out->getValue();
    editor.send(sync::deleteKeyMessage(0, 40));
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
    ASSERT_TRUE(pollUntil(link, [&] { return link.client().connected() && link.client().tracks()[1].keys().size() == 1; }));
    editor.send(sync::saveTracksMessage());
    const fs::path glow = folder_ / "sync" / "sync_fx" / "glow-20amount.track";
    ASSERT_TRUE(pollUntil(link, [&] { return fs::exists(glow); }));
    std::ifstream in(glow, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{1, 0, 0, 0, 8, 0, 0, 0, 0x00, 0x00, 0x80, 0x3E, 1}));
    // Compiled again, the project plays the saved keys without the editor.
    auto again = run();
    EXPECT_NEAR(valueOf(*again, 1, 40 * 0.06), -4.0 + 6.0 * 0.25 * 0.25, 0.01); // a quarter into a ramp
    EXPECT_EQ(valueOf(*again, 2, 3.0), 0.25f);
}

TEST_F(SyncLinkTest, CommandsSplitAcrossReadsArriveWhole)
{
    test::TestSyncEditor editor;
    auto demo = run();
    SyncLink link(*demo, at(editor));
    ASSERT_TRUE(pollUntil(link, [&] { return link.client().connected(); }));
    editor.send(sync::setKeyMessage(1, {0, 5.5f, Interpolation::Step}), true);
    auto* fx = static_cast<FloatOperator*>(demo->project().items[2]);
    ASSERT_TRUE(pollUntil(link, [&] { return fx->getValue() == 5.5f; }));
}

TEST_F(SyncLinkTest, AStreamThatCannotBeTrustedClosesTheConnectionAndTheKeysStay)
{
    for (const std::vector<std::uint8_t>& bad : {std::vector<std::uint8_t>{9},
                                                 sync::setKeyMessage(7, {0, 1.0f, Interpolation::Step})}) {
        test::TestSyncEditor editor({{"camera:z", {{0, 2.0f, Interpolation::Step}}}});
        auto demo = run();
        SyncLink link(*demo, at(editor));
        auto* out = static_cast<FloatOperator*>(demo->project().items[1]);
        demo->project().context->setTime(1.0f);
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
        test::TestSyncEditor editor;
        port = editor.port();
    }
    SyncLink link(*demo, {"127.0.0.1", port});
    link.poll();
    ASSERT_TRUE(pollUntil(link, [&] { return link.status().find("no editor") != std::string::npos; }));
    // An editor starts where the first one was; the link dials it on its next try.
    test::TestSyncEditor editor({{"camera:z", {{0, 4.0f, Interpolation::Step}}}}, port);
    auto* out = static_cast<FloatOperator*>(demo->project().items[1]);
    for (auto end = std::chrono::steady_clock::now() + SyncClient::retryEvery + 3s;
         std::chrono::steady_clock::now() < end && out->getValue() != 4.0f;) {
        link.poll();
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(out->getValue(), 4.0f);
    EXPECT_EQ(editor.connections(), 1);
}

TEST_F(SyncLinkTest, ACompiledTrackPlaysWhatTheLiveLinkPlaysOnEveryRow)
{
    test::TestSyncEditor editor({{"camera:z", zKeys}});
    auto live = run();
    SyncLink link(*live, at(editor));
    link.fetchOnce();
    sync::saveTrackFile((folder_ / "sync" / "sync_camera-3Az.track").string(), sync::Track(zKeys));
    auto baked = run();
    for (std::uint32_t row = 0; row <= 110; ++row)
        for (double within : {0.0, 0.5}) {
            const double seconds = (row + within) * 0.06;
            EXPECT_EQ(valueOf(*live, 1, seconds), valueOf(*baked, 1, seconds)) << "row " << row + within;
        }
}

TEST(SyncAddress, ReadsPortsAndHosts)
{
    EXPECT_EQ(parseSyncAddress("1338").text(), "127.0.0.1:1338");
    EXPECT_EQ(parseSyncAddress("studio.local:4000").text(), "studio.local:4000");
    EXPECT_EQ(parseSyncAddress("[::1]:1338").host, "::1");
    for (const char* bad : {"", "x", "0", "70000", ":1338", "host:", "host:12ab"})
        EXPECT_THROW(parseSyncAddress(bad), SyncError) << bad;
}

} // namespace
} // namespace zf
