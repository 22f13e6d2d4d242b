// MIDI controllers through JACK: each test starts a JACK server of its own (the dummy back-end,
// no real-time scheduling, a name no other test uses) and sends from a JACK MIDI port of its
// own; the studio's input connects to it and the session's controls follow.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <RtMidi.h>
#include <jack/jack.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/session_on_file.h"
#include "graph/float_operator.h"
#include "playback/demo_run.h"
#include "studio/edit_session.h"
#include "studio/midi_input.h"

// POSIX leaves this declaration to the program. It is handed to posix_spawnp, so jackd inherits
// the variables SetUp has just set.
extern char** environ;

namespace zf {
namespace {

using namespace std::chrono_literals;

// Given to JACK for its error and its info messages, so that failed probes in SetUp don't clutter
// the test output.
void quiet(const char*) {}

class JackServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps two simultaneous runs of the tests apart, the test's name keeps
        // apart the tests within one run.
        name_ = "zf_test_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        ::setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
        ::setenv("JACK_NO_START_SERVER", "1", 1);
        ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
        jack_set_error_function(quiet);
        jack_set_info_function(quiet);
        std::vector<std::string> args = {"jackd", "-n", name_, "-r", "-d", "dummy"};
        std::vector<char*> argv;
        // argv holds pointers into the strings of args, so args must be complete before this loop
        // and must outlive the spawn.
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
        // posix_spawnp answers 0 or an error number and looks jackd up in PATH. server_ is what
        // TearDown stops.
        ASSERT_EQ(posix_spawnp(&server_, "jackd", &files, nullptr, argv.data(), environ), 0) << "jackd is installed";
        posix_spawn_file_actions_destroy(&files);
        // Until it answers.
        for (int i = 0; i < 100; ++i) {
            jack_status_t status{};
            // A successful spawn doesn't mean the server takes clients yet, so a throwaway client
            // is opened until one succeeds: 100 tries with 50 ms between them, about 5 seconds of
            // waiting.
            if (jack_client_t* c = jack_client_open("zf-test-probe", JackNoStartServer, &status)) {
                jack_client_close(c);
                return;
            }
            std::this_thread::sleep_for(50ms);
        }
        FAIL() << "the JACK server " << name_ << " did not start";
    }
    void TearDown() override
    {
        // server_ stays 0 when nothing was spawned, and kill with process 0 would signal the
        // tests' own process group. gtest runs TearDown after a fatal failure in SetUp too, so
        // this case does occur. Waiting reaps the child, and the server is gone before the next
        // test begins.
        if (server_ > 0) {
            ::kill(server_, SIGTERM);
            int status = 0;
            ::waitpid(server_, &status, 0);
        }
    }

    std::string name_;
    pid_t server_ = 0;
};

TEST_F(JackServer, TheInputTakesWhatAControllerSends)
{
    RtMidiOut controller(RtMidi::UNIX_JACK, "test-controller");
    // The port must exist before the input is made, since the input looks for a source by this
    // client's name.
    controller.openVirtualPort("knobs");
    MidiInput input("test-controller");
    ASSERT_EQ(input.sources().size(), 1u);
    std::this_thread::sleep_for(100ms);
    // A control change: 0xB1 is the status byte for channel 2, then controller 7 and value 100.
    std::vector<unsigned char> cc = {0xB1, 7, 100};
    controller.sendMessage(&cc);
    std::optional<std::vector<std::uint8_t>> got;
    // Delivery takes a while and receive doesn't wait for it, so it is asked up to 100 times, 10
    // ms apart.
    for (int i = 0; i < 100 && !got; ++i) {
        std::this_thread::sleep_for(10ms);
        got = input.receive();
    }
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, (std::vector<std::uint8_t>{0xB1, 7, 100}));
    EXPECT_THROW(MidiInput("nothing-called-this"), MidiUnavailable);
}

TEST_F(JackServer, AKnobMovesTheFieldThatFollowsIt)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("zf_midi_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "midi.zfp").string();
    std::ofstream(path) << "graph\n"
                           "  level: FloatOperator\n"
                           "    value = control \"volume\"\n"
                           "timeline\n"
                           "  track\n"
                           "    clip level from 0 to 20\n"
                           "controls\n"
                           "  volume = cc 7 channel 2 range 0 10 default 1\n";
    test::SessionOnFile opened(path);
    DemoRun& run = *opened.run;
    EditSession& session = *opened.session;
    RtMidiOut controller(RtMidi::UNIX_JACK, "test-controller");
    controller.openVirtualPort("knobs");
    session.listenMidi("");
    ASSERT_TRUE(session.midi()) << session.message();
    std::this_thread::sleep_for(100ms);
    // 0xB0 is channel 1 and 0xB1 channel 2, the one the project's control names. The highest
    // value, 127, lands on the top of the range 0 to 10.
    std::vector<unsigned char> otherChannel = {0xB0, 7, 127}, knob = {0xB1, 7, 127};
    controller.sendMessage(&otherChannel);
    controller.sendMessage(&knob);
    float value = 0;
    for (int i = 0; i < 100 && value != 10; ++i) {
        std::this_thread::sleep_for(10ms);
        session.advance(0.01);
        // Second 1 lies within the clip's 0 to 20, so the operator is evaluated there after the
        // session has advanced. The loop ends once the value reaches 10.
        run.setTimeAt(1);
        value = static_cast<FloatOperator*>(run.project().items[1])->getValue();
    }
    EXPECT_FLOAT_EQ(value, 10);
    std::filesystem::remove_all(dir);
}

TEST(MidiInput, WithoutAJackServerItSaysSoInOneLine)
{
    ::setenv("JACK_DEFAULT_SERVER", "zf_no_such_server", 1);
    // No fixture here, so no server is spawned. Any other exception type escapes the catch, and
    // gtest reports it as a failure.
    try {
        MidiInput input("");
        FAIL() << "an input without a server";
    } catch (const MidiUnavailable& e) {
        EXPECT_NE(std::string(e.what()).find("no JACK server is running"), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace zf
