// Live controls: which messages move which control, to what value, how fast a smoothed one
// follows; and through the session, an OSC datagram sent on this machine moving the value the
// running graph plays.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "support/session_on_file.h"
#include "graph/float_operator.h"
#include "playback/demo_run.h"
#include "project/text_format/source_editor.h"
#include "studio/edit_session.h"
#include "studio/live_controls.h"

namespace zf {
namespace {

// Follows a live control from incoming message to played value. The first tests drive LiveControls
// directly: setMappings defines the controls, take matches a message and sets a target, advance
// moves smoothed values on, and value reads the result. The later tests put a project file under
// an EditSession and send real datagrams to its port. There a message takes effect when
// session.advance runs, so each send is followed by an advance before anything is read.
doc::ControlMapping mapping(const std::string& name, doc::ControlMapping::Source source, int number, double low = 0,
                            double high = 1, int channel = 0, int smoothMs = 0)
{
    doc::ControlMapping m;
    m.name = name;
    m.source = source;
    m.number = number;
    m.low = low;
    m.high = high;
    m.channel = channel;
    m.smoothMs = smoothMs;
    return m;
}

TEST(LiveControls, AMessageMovesTheControlsItMatchesAcrossTheirRanges)
{
    // The range is -2 to 2. Address and argument are set afterwards, as the helper takes neither;
    // arguments count from 0, so 1 means the second.
    doc::ControlMapping fader = mapping("fader", doc::ControlMapping::Osc, 0, -2, 2);
    fader.address = "/1/fader";
    fader.argument = 1;
    LiveControls controls;
    // The volume listens to channel 2 alone. The kick keeps channel 0, which matches any channel:
    // the note below comes on channel 5. The bend has its low end above its high end.
    controls.setMappings({mapping("volume", doc::ControlMapping::ControlChange, 7, 0, 10, 2),
                          mapping("kick", doc::ControlMapping::Note, 36), mapping("bend", doc::ControlMapping::PitchBend, 0, 1, -1),
                          fader});
    // An empty result, distinct from 0, tells a caller to fall back on something else, such as the
    // mapping's default.
    EXPECT_FALSE(controls.value("volume")) << "nothing has moved it yet";
    // Channel 1 is not the volume's channel 2.
    EXPECT_EQ(controls.take(MidiEvent{MidiEvent::ControlChange, 1, 7, 127}), 0);
    // take returns how many controls the message moved. The top controller value 127 lands on the
    // high end: 127 / 127 * 10 = 10.
    EXPECT_EQ(controls.take(MidiEvent{MidiEvent::ControlChange, 2, 7, 127}), 1);
    EXPECT_DOUBLE_EQ(*controls.value("volume"), 10);
    controls.take(MidiEvent{MidiEvent::NoteOn, 5, 36, 127});
    EXPECT_DOUBLE_EQ(*controls.value("kick"), 1);
    // The release takes the control back to its low end, so a note acts as a gate.
    controls.take(MidiEvent{MidiEvent::NoteOff, 5, 36, 0});
    EXPECT_DOUBLE_EQ(*controls.value("kick"), 0);
    // 16383 is the top of the 14-bit bend range and so gives the high end, here -1.
    controls.take(MidiEvent{MidiEvent::PitchBend, 1, 0, 16383});
    EXPECT_DOUBLE_EQ(*controls.value("bend"), -1) << "an inverted range";
    // The second argument, held to 0..1.
    const OscArgument zero{'f', 0, 0.0, {}, 0}, quarter{'f', 0, 0.25, {}, 0}, many{'i', 7, 0, {}, 0};
    // -2 + 0.25 * 4 = -1. The first argument is 0 and would give -2, so the result also shows
    // which one was read.
    EXPECT_EQ(controls.take(OscMessage{"/1/fader", {zero, quarter}}), 1);
    EXPECT_DOUBLE_EQ(*controls.value("fader"), -1);
    // An integer argument of 7 is held to 1 before scaling, which gives the high end 2 and not 26.
    controls.take(OscMessage{"/1/fader", {zero, many}});
    EXPECT_DOUBLE_EQ(*controls.value("fader"), 2);
    EXPECT_EQ(controls.take(OscMessage{"/1/fader", {zero}}), 0) << "no second argument";
    EXPECT_EQ(controls.take(OscMessage{"/2/fader", {zero, quarter}}), 0);
}

TEST(LiveControls, ASmoothedControlFollowsThroughAOnePoleFilter)
{
    LiveControls controls;
    // The last argument is the smoothing time of 100 ms, the time constant of the filter.
    controls.setMappings({mapping("soft", doc::ControlMapping::ControlChange, 1, 0, 1, 0, 100)});
    controls.take(MidiEvent{MidiEvent::ControlChange, 1, 1, 0});
    EXPECT_DOUBLE_EQ(*controls.value("soft"), 0) << "the first value is taken at once";
    controls.take(MidiEvent{MidiEvent::ControlChange, 1, 1, 127});
    EXPECT_DOUBLE_EQ(*controls.value("soft"), 0) << "then it follows as time passes";
    // One time constant covers 1 - 1/e, about 0.632, of the way. A second step reaches 0.865, the
    // same as one step of 0.2 s would, so the result does not depend on the frame rate.
    controls.advance(0.1);
    EXPECT_NEAR(*controls.value("soft"), 1 - std::exp(-1.0), 1e-9);
    controls.advance(0.1);
    EXPECT_NEAR(*controls.value("soft"), 1 - std::exp(-2.0), 1e-9);
    // A flood: only the last target counts.
    for (int v = 0; v < 10000; ++v)
        controls.take(MidiEvent{MidiEvent::ControlChange, 1, 1, v % 128});
    // 10 s is 100 time constants, so what remains of the distance is below the precision of a
    // double. The last message carried 9999 % 128 = 15, hence 15 / 127.
    controls.advance(10);
    EXPECT_DOUBLE_EQ(*controls.value("soft"), (9999 % 128) / 127.0);
    // A reload keeps the value of a control still mapped.
    controls.setMappings({mapping("soft", doc::ControlMapping::ControlChange, 1, 0, 1, 0, 100)});
    EXPECT_DOUBLE_EQ(*controls.value("soft"), (9999 % 128) / 127.0);
}

// Sends one UDP datagram to the loopback address. Port and address go in network byte order. It
// uses ASSERT, which leaves just this function, so a caller goes on after a failed send.
void sendTo(std::uint16_t port, const std::vector<std::uint8_t>& bytes)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A datagram goes out whole or not at all, so any count other than the full size is a failure.
    ASSERT_EQ(::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to),
              static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

TEST(LiveControls, AnOscDatagramMovesTheValueTheRunningGraphPlays)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "zf_live_controls";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "live.zfp").string();
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the session opens the file.
    std::ofstream(path) << "graph\n"
                           "  level: FloatOperator\n"
                           "    value = control \"volume\"\n"
                           "  other: FloatOperator\n"
                           "    value = 3\n"
                           "timeline\n"
                           "  track\n"
                           "    clip level from 0 to 20\n"
                           "controls\n"
                           "  volume = osc \"/volume\" range 0 8 default 2\n"
                           "  soft = osc \"/soft\" smooth 200\n";
    test::SessionOnFile opened(path);
    DemoRun& run = *opened.run;
    EditSession& session = *opened.session;
    // Port 0 lets the system choose a free one, so parallel runs do not collide; oscPort() then
    // tells which it was.
    session.listenOsc({"127.0.0.1", 0});
    ASSERT_NE(session.oscPort(), 0);
    // Time 1 lies inside the clip from 0 to 20. The operator is looked up afresh on each call,
    // because a reload can replace the project's items and a kept pointer would dangle. The cast
    // is unchecked, so item 1 must stay the level.
    const auto level = [&] {
        run.setTimeAt(1);
        return static_cast<FloatOperator*>(run.project().items[1])->getValue();
    };
    session.advance(0.01);
    EXPECT_FLOAT_EQ(level(), 2) << "the default";
    // Position 0.75 across the range 0 to 8 gives 6. The default of 2 seen before is a value in
    // that range, not a position.
    sendTo(session.oscPort(), oscMessageBytes("/volume", {OscArgument{'f', 0, 0.75, {}, 0}}));
    sendTo(session.oscPort(), {1, 2, 3}); // not a datagram of OSC: refused, counted
    // One advance takes in both waiting datagrams: the refused one does not hold up or undo the
    // good one.
    session.advance(0.01);
    EXPECT_FLOAT_EQ(level(), 6);
    EXPECT_EQ(session.refusedMessages(), 1);
    // An edit elsewhere reloads the run; the control's value still plays.
    ASSERT_TRUE(session.setFieldText(2, 0, "4")) << session.message();
    session.advance(0.01);
    // Still 6 and not the default 2, although the mappings were set again from the reloaded text.
    EXPECT_FLOAT_EQ(level(), 6);
    std::filesystem::remove_all(dir);
}

TEST(LiveControls, ALearntControlIsWrittenAndATakeBecomesTheFieldsCurve)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "zf_live_learn";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "learn.zfp").string();
    const std::string source = "graph\n"
                               "  level: FloatOperator\n"
                               "    value = 3\n"
                               "timeline\n"
                               "  track\n"
                               "    clip level from 0 to 20\n";
    std::ofstream(path) << source;
    test::SessionOnFile opened(path);
    DemoRun& run = *opened.run;
    EditSession& session = *opened.session;
    session.listenOsc({"127.0.0.1", 0});
    // togglePause flips the state, so the clock has to be stopped here for the later calls to mean
    // start and then stop.
    if (session.clock().playing())
        session.clock().togglePause();

    // Learn: the next message binds the field.
    session.learn(1, 0);
    // With no message waiting, the session stays armed and goes on listening.
    session.advance(0.01);
    EXPECT_TRUE(session.armed() && !session.armed()->recording);
    sendTo(session.oscPort(), oscMessageBytes("/knob", {OscArgument{'f', 0, 0.5, {}, 0}}));
    session.advance(0.01);
    EXPECT_FALSE(session.armed());
    const std::string learnt = session.editor()->texts().at(path);
    // The constant in the field gives way to a control named after the node and its field.
    EXPECT_NE(learnt.find("    value = control \"level.value\"\n"), std::string::npos) << learnt;
    // The range and default come from the value that was replaced: 3 gives 0 to 6 with default 3,
    // so the middle of the knob keeps the old value.
    EXPECT_NE(learnt.find("\ncontrols\n  \"level.value\" = osc \"/knob\" range 0 6 default 3\n"), std::string::npos)
        << learnt;

    // Record two seconds of a ramp and a step, sent a frame at a time.
    ASSERT_TRUE(session.record(1, 0)) << session.message();
    session.clock().togglePause();
    std::vector<TakeSample> sent;
    // 101 frames of 0.02 s make just over two seconds. The position climbs from 0 to 0.98 in the
    // first 50, then drops to 0.25 and stays, so the take holds both a slope and a jump.
    for (int frame = 0; frame <= 100; ++frame) {
        const double position = frame < 50 ? frame / 50.0 : 0.25;
        sendTo(session.oscPort(), oscMessageBytes("/knob", {OscArgument{'f', 0, position, {}, 0}}));
        // Read before the advance, since the message counts for the frame that ends 0.02 s later.
        const double before = session.clock().time();
        session.advance(0.02);
        // The position is scaled to the learnt range 0 to 6: the ramp ends at 5.88 and the step
        // falls to 1.5.
        sent.push_back({before + 0.02, 6 * position});
    }
    session.clock().togglePause();
    // Once the clock is paused, this advance finishes the take, which disarms the session and puts
    // the curve in the text.
    session.advance(0.01);
    EXPECT_FALSE(session.armed());
    const std::string recorded = session.editor()->texts().at(path);
    EXPECT_NE(recorded.find("    value = curve\n"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("\"level.value\" = osc"), std::string::npos) << "the mapping stays for the next take";
    // The curve the run plays stays within the tolerance (0.5 % of the range 0..6, and a step
    // of the blob's 1/1024) of what was sent, at the times it was sent.
    int checked = 0;
    for (const TakeSample& s : sent) {
        if (s.time < 0.1 || s.time > 1.9 || std::abs(s.time - 1.0) < 0.05)
            continue; // the ends and the step between two frames
        // Plays the written curve at the time of the sample, so the check covers the whole way
        // through text, compiler and run.
        run.setTimeAt(s.time);
        const float played = static_cast<FloatOperator*>(run.project().items[1])->getValue();
        EXPECT_NEAR(played, s.value, 0.03 + 2.0 / 1024) << "at " << s.time;
        ++checked;
    }
    // Makes sure that the skipped stretches did not leave the loop with hardly a sample to
    // compare.
    EXPECT_GT(checked, 50);
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace zf
