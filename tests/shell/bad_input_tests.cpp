// What the program and the project tool say to bad input, end to end: each case is one line
// on stderr (and at most that line), with the exit status a script can act on. README's
// troubleshooting section lists the same table.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace zf {
namespace {

namespace fs = std::filesystem;

// One row of the table below, filled by position: what is tried, the command, the exit status and
// the text expected on stderr. The strings keep the marks $DIR, $PROGRAM and $ZFPROJ, because the
// rows are built before the suite's set-up chooses the folder; the test body fills them in.
struct Case {
    // Also the source of the test's name, in which every character but letters and digits becomes
    // an underscore. Two rows must therefore differ in more than punctuation, or their names
    // collide.
    const char* what;
    std::string command;  // run by the shell, with $DIR the fixture folder
    // In this table 2 goes with a command line that cannot be accepted, 1 with a file, driver or
    // display that stops the run, and 0 with a problem that is reported while the program carries
    // on.
    int status;
    // The whole of stderr. Ending in "...": our one line starts so (the GL driver may add
    // lines of its own there).
    std::string message;
};

// The rows share one folder of input files, made once for the suite. A row may write its output
// there but must leave the inputs as they are, since other rows read them.
class BadInputTest : public ::testing::TestWithParam<Case> {
protected:
    // Runs once, before the first row. The folder has to come first, because opening a file for
    // writing does not create the directories above it.
    static void SetUpTestSuite()
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir_ = fs::temp_directory_path() / ("zentrofalk_bad_input_" + std::to_string(getpid()));
        // Makes the fixture folder and, inside it, a directory whose name looks like a music file,
        // for the row that expects "not a file".
        fs::create_directories(dir_ / "music.mp3");
        write("empty.mp3", "");
        write("text.mp3", "an MP3 file, honestly\n");
        write("empty.zfp", "");
        write("errors.zfp", "graph\n  Nope\n");
        // The length is given because a string built from the bare literal would stop at the first
        // zero byte and be one byte long, while the row expects "only 3 byte(s)".
        write("short.blob", std::string("\x05\x00\x00", 3));
        // Two whole 4-byte values and nothing more, so the next read starts at byte 8 with 0 bytes
        // left, which is what the row's message says.
        write("cut.blob", std::string("\x10\x00\x00\x00\x05\x00\x00\x00", 8));
        write("cycle.zfp", "graph\n  include \"cycle.zfp\"\n");
        // The class name holds a real escape byte that would clear a terminal if printed raw. The
        // row expects it spelled out as the visible text \x1b.
        write("hostile.zfp", "graph\n  \x1b[2J\n");
        write("font.zfp", "graph\n  words: Text\n    color = #ffffffff\n    fontSize = 20\n    fontName = \"No Such Family\"\n"
                          "    charRange = (0, 2)\n    text = \"hi\"\n");
        // The valid music for the rows that test something else. It lasts one second, so the 0.5 s
        // screenshots fall inside it and the one at 3 s falls past its end.
        const std::string made = std::string(ZF_ZFMUSIC) + " -o " + (dir_ / "short.mp3").string() + " --seconds 1";
        ASSERT_EQ(std::system(made.c_str()), 0);
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }

    // Binary mode keeps the bytes exactly as given. The temporary stream closes at the end of the
    // statement, so the file is complete before a program is started on it.
    static void write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }

    static inline fs::path dir_;
};

// Fills in the marks, runs the command through the shell with stderr sent to a file, then compares
// the exit status and the text.
TEST_P(BadInputTest, SaysOneThingAndExits)
{
    const Case& c = GetParam();
    std::string command = c.command;
    // Replaces one mark per turn until none is left. It ends because the folder's path does not
    // itself contain $DIR.
    for (std::size_t at; (at = command.find("$DIR")) != std::string::npos;)
        command.replace(at, 4, dir_.string());
    for (std::size_t at; (at = command.find("$PROGRAM")) != std::string::npos;)
        command.replace(at, 8, ZF_PROGRAM);
    for (std::size_t at; (at = command.find("$ZFPROJ")) != std::string::npos;)
        command.replace(at, 7, ZF_ZFPROJ);
    const fs::path errFile = dir_ / "stderr.txt";
    // The cd lets rows name files without a path, so messages show just "none.mp3". The env is
    // needed because rows may begin with settings such as SDL_AUDIODRIVER=dummy, which timeout
    // would otherwise take for the program to run. A program that hangs is stopped after 60
    // seconds, and timeout then exits with 124, a status that no row expects.
    const std::string shellLine = "cd " + dir_.string() + " && ZF_NO_MESSAGE_BOX=1 timeout 60 env " + command + " 2> " +
                             errFile.string() + " > /dev/null";
    // This is a wait status, not the exit code itself, so it is decoded below before the
    // comparison.
    const int raw = std::system(shellLine.c_str());
    std::ifstream in(errFile);
    std::stringstream err;
    err << in.rdbuf();
    std::string message = c.message;
    for (std::size_t at; (at = message.find("$DIR")) != std::string::npos;)
        message.replace(at, 4, dir_.string());
    // A shell that did not exit normally counts as -1, which matches no row. The check does not
    // stop the test, so the message is still compared.
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, c.status) << command << "\n" << err.str();
    // The looser comparison: lines without our prefix are ignored, and the rest of our line after
    // the given beginning may vary, as with the name of the substitute font.
    if (message.ends_with("...")) {
        message.resize(message.size() - 3);
        std::vector<std::string> ours;
        // Reading lines moves the stream's position but leaves its contents whole, so err.str() in
        // the checks below still shows everything.
        for (std::string line; std::getline(err, line);)
            if (line.starts_with("zentrofalk:"))
                ours.push_back(line);
        // Has to be an ASSERT: with no line of ours, the next check would index an empty vector.
        ASSERT_EQ(ours.size(), 1u) << err.str();
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        EXPECT_EQ(ours[0].rfind(message, 0), 0u) << command << "\n" << ours[0];
    } else {
        // Strict comparison: one extra line, or a missing final newline, fails the row.
        EXPECT_EQ(err.str(), message + "\n") << command;
    }
}

// The common start of most rows that draw. Its time of 0.5 s lies within the one-second music, and
// the trailing space lets a row append its options directly.
const std::string shot = "SDL_AUDIODRIVER=dummy $PROGRAM --screenshot 0.5 $DIR/out.png --size 64x48 ";

// Each row runs as a test of its own, so one failure does not hide the others.
INSTANTIATE_TEST_SUITE_P(
    Table, BadInputTest,
    ::testing::Values(
        Case{"music missing", shot + "--music none.mp3", 1, "zentrofalk: none.mp3: no such file"},
        Case{"music empty", shot + "--music empty.mp3", 1, "zentrofalk: empty.mp3: the music file is empty"},
        Case{"music not MP3", shot + "--music text.mp3", 1,
             "zentrofalk: text.mp3: not an MP3 file (no MPEG audio frame in it)"},
        Case{"music a directory", shot + "--music music.mp3", 1, "zentrofalk: music.mp3: not a file"},
        Case{"music shorter than the time", "SDL_AUDIODRIVER=dummy $PROGRAM --screenshot 3 out.png --music short.mp3", 1,
             "zentrofalk: time 3 s is past the end of the music (1.00 s)"},
        Case{"project missing", shot + "--music short.mp3 --project none.zfp", 1,
             "zentrofalk: none.zfp: cannot read the project: No such file or directory"},
        Case{"project empty", shot + "--music short.mp3 --project empty.zfp", 1,
             "zentrofalk: empty.zfp: empty project: a source starts with a 'graph' section (see docs/project-format.md)"},
        Case{"source with errors", shot + "--music short.mp3 --project errors.zfp", 1,
             "zentrofalk: errors.zfp:2:3: no class is called 'Nope'"},
        Case{"include cycle", shot + "--music short.mp3 --project cycle.zfp", 1,
             "zentrofalk: cycle.zfp:2:3: 'cycle.zfp' includes itself: cycle.zfp -> cycle.zfp"},
        Case{"source quoting control bytes", shot + "--music short.mp3 --project hostile.zfp", 1,
             "zentrofalk: hostile.zfp:2:3: no class is called '\\x1b[2J'"},
        Case{"blob too short", shot + "--music short.mp3 --project short.blob", 1,
             "zentrofalk: short.blob: byte 0: only 3 byte(s): too short to be a project blob, which starts with its "
             "4-byte length"},
        Case{"blob cut off", shot + "--music short.mp3 --project cut.blob", 1,
             "zentrofalk: cut.blob: byte 8: expected an int32 but the data ends after 0 more byte(s)"},
        Case{"unknown option", "$PROGRAM --frobnicate", 2, "zentrofalk: unknown option '--frobnicate' (see zentrofalk --help)"},
        Case{"option quoting control bytes", "$PROGRAM --$(printf '\\033')x", 2,
             "zentrofalk: unknown option '--\\x1bx' (see zentrofalk --help)"},
        Case{"bad size", "$PROGRAM --size 0x0", 2,
             "zentrofalk: --size takes a whole number from 1 to 16384, not '0' (see zentrofalk --help)"},
        Case{"bad samples", "$PROGRAM --samples 3", 2, "zentrofalk: --samples takes 0, 2 or 4, not '3' (see zentrofalk --help)"},
        Case{"bad aspect", "$PROGRAM --aspect 3:1", 2,
             "zentrofalk: --aspect takes 4:3, 5:4, 16:9 or 16:10, not '3:1' (see zentrofalk --help)"},
        Case{"screenshot unwritable", "SDL_AUDIODRIVER=dummy $PROGRAM --screenshot 0.5 /nonexistent/x.png --size 64x48 --music short.mp3", 1,
             "zentrofalk: /nonexistent/x.png: cannot open its folder /nonexistent: No such file or directory"},
        Case{"export unwritable", "SDL_AUDIODRIVER=dummy $PROGRAM --render /nonexistent/x.mp4 --size 64x48 --music short.mp3", 1,
             "zentrofalk: /nonexistent/x.mp4: cannot be written: /nonexistent is no folder this program may write in"},
        // Said before the project is read (it does not exist here), without FFmpeg's own line.
        Case{"export format unknown", "SDL_AUDIODRIVER=dummy $PROGRAM --render $DIR/x.avi2 --project none.zfp", 1,
             "zentrofalk: $DIR/x.avi2: the file name's extension names no video format FFmpeg knows (try .mp4 or .mkv)"},
        Case{"export range backwards", "$PROGRAM --render x.mp4 --from 50 --to 40", 2,
             "zentrofalk: --to 40 is not after --from 50 (see zentrofalk --help)"},
        Case{"no display", "env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy $PROGRAM --no-dialog --windowed", 1,
             "zentrofalk: no display to show the demo on (DISPLAY is not set); --screenshot, --render and --timedemo "
             "draw without one"},
        Case{"GL without framebuffer objects", "MESA_GL_VERSION_OVERRIDE=2.1 MESA_EXTENSION_OVERRIDE='-GL_ARB_framebuffer_object -GL_EXT_framebuffer_object' " +
                 shot + "--music short.mp3", 1,
             "zentrofalk: the OpenGL driver lacks framebuffer objects (GL_EXT_framebuffer_object), which the demo needs"},
        Case{"audio output that cannot open", "SDL_AUDIODRIVER=nosuchdriver $PROGRAM --no-dialog --windowed --size 64x48 --music short.mp3", 0,
             "zentrofalk: cannot open the audio output (Audio target 'nosuchdriver' not available); playing without sound"},
        Case{"font family that does not exist", "$ZFPROJ bitmap font.zfp words -o $DIR/words.png", 0,
             "zentrofalk: font family \"No Such Family\" not found, drawing with..."}),
    [](const ::testing::TestParamInfo<Case>& param) {
        // GoogleTest accepts only letters, digits and underscores here: "music not MP3" becomes
        // music_not_MP3.
        std::string name = param.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

} // namespace
} // namespace zf
