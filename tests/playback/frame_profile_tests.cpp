// The timed run's profile: time goes to the innermost operator at work, per section, and a
// project's frames are reported by class and by item.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "playback/frame_profile.h"
#include "playback/playback.h"
#include "project/text_format/tempo_map.h"
#include "render/gl_fixture.h"
#include "support/test_operator.h"

namespace zf {
namespace {

using FrameProfileTest = test::GlTest;

TempoMap twoSections()
{
    TempoMap tempo; // 120 beats a minute, 4 a bar: a bar is 2 s
    // Bars count from 1, so "first" starts at 0 s and "second" at bar 3, which is 4 s. The profile
    // numbers them 0 and 1.
    tempo.sections = {{"first", 1}, {"second", 3}};
    return tempo;
}

void busyFor(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

TEST_F(FrameProfileTest, TimeGoesToTheInnermostOperatorAtWork)
{
    const Project project;
    const TempoMap tempo = twoSections();
    // The order of construction matters here: this operator is made before the project's context
    // becomes current, outer and inner after it.
    test::CountingOperator elsewhere; // of another project: not this profile's
    const DemoContext::Scope ofTheProject(*project.context);
    test::CountingOperator outer, inner;
    FrameProfile profile(project, tempo);
    {
        const ProfileScope notInstalled(outer); // before a frame: not measured
        busyFor(20);
    }
    profile.beginFrame(5.0); // the second section
    {
        const ProfileScope a(outer);
        busyFor(10);
        // The second scope opens while the first is still open, so the 60 ms that follow belong to
        // inner and outer keeps its 10 ms. Both end at the brace, the inner one first.
        const ProfileScope b(inner);
        busyFor(60);
    }
    {
        const ProfileScope c(elsewhere);
        busyFor(5);
    }
    profile.endFrame();
    EXPECT_EQ(project.context->profiler, nullptr) << "installed only while a frame is drawn";
    EXPECT_EQ(profile.milliseconds(1, &elsewhere), 0.0);

    EXPECT_GE(profile.milliseconds(1, &inner), 60.0);
    EXPECT_GE(profile.milliseconds(1, &outer), 10.0);
    // A sleep may last longer than asked, so the two checks above are lower bounds. This limit
    // lies below inner's 60 ms, so it fails if that time is charged to outer as well, and it
    // leaves 40 ms for a late wake-up.
    EXPECT_LT(profile.milliseconds(1, &outer), 50.0) << "the inner operator's time is not the outer's";
    EXPECT_EQ(profile.milliseconds(0, &inner), 0.0) << "the first section drew no frame";
    // Section -1 stands for the whole run. One frame was drawn, so both sums hold the same time
    // and can be compared exactly.
    EXPECT_EQ(profile.milliseconds(-1, &inner), profile.milliseconds(1, &inner)) << "the whole run holds it too";
}

TEST_F(FrameProfileTest, ReportsAProjectsFramesByClassAndItem)
{
    const std::string graph = "  screen: RenderMerge\n"
                              "    RenderTarget\n"
                              "      clearMask = 3\n"
                              "    Layer2D\n"
                              "      size = (1, 1)\n"
                              "      tint = #ffffffff\n"
                              "      srcColorFactor = one\n"
                              "      dstColorFactor = zero\n"
                              "      srcAlphaFactor = one\n"
                              "      dstAlphaFactor = zero\n"
                              "      BitmapToRender\n"
                              "        magFilter = 9728\n"
                              "        Canvas\n"
                              "          width = 8\n"
                              "          height = 8\n";
    const std::vector<std::uint8_t> blob =
        test::compileSource(test::projectSource(graph, "timeline\n  track\n    clip screen from 0 to 10\n"));
    DemoSettings settings;
    settings.width = 32;
    settings.height = 24;
    Playback playback(blob, settings);
    const TempoMap tempo = twoSections();
    FrameProfile profile(playback.project(), tempo);
    // 1.0 and 1.5 lie before the 4 s boundary and 4.5 after it, which gives the 2, 1 and 3 frames
    // looked for in the report.
    for (double t : {1.0, 1.5, 4.5}) {
        profile.beginFrame(t);
        playback.renderFrameAt(t, {32, 24});
        profile.endFrame();
    }
    const std::string report = profile.report();
    EXPECT_NE(report.find("all: 3 frames"), std::string::npos) << report;
    EXPECT_NE(report.find("first: 2 frames"), std::string::npos) << report;
    EXPECT_NE(report.find("second: 1 frames"), std::string::npos) << report;
    EXPECT_NE(report.find("#1 RenderMerge"), std::string::npos) << "the clip's root, by its item index\n" << report;
    EXPECT_NE(report.find("Layer2D"), std::string::npos) << report;
    // Item 1 is the RenderMerge that the clip plays, the one the report calls #1.
    EXPECT_GT(profile.milliseconds(-1, playback.project().items[1]), 0.0);
}

} // namespace
} // namespace zf
