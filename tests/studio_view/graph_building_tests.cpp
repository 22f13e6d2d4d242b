// A graph built in the studio through its panels alone, from a project that holds only a graph
// section and an empty track: nodes added from the palette (as a root, then into input slots
// it filters to what fits), a clip made on the timeline, a key made at the playhead from the
// field's menu, saved. The saved source must read as one written by hand, compile, and the
// program's screenshot of it must be the studio's picture.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <chrono>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/program_run.h"
#include "bitmap/png_file.h"
#include "platform/osc_packet.h"

namespace zf {
namespace {

namespace fs = std::filesystem;
using test::readText;
using Output = test::ProgramOutput;
// The commands name projects, scripts and pictures by bare file name, so each one has to run
// inside the test's directory.
inline Output run(const std::string& command, const fs::path& dir) { return test::runIn(dir, command); }

// The program's screenshot of the saved project at the grabbed time and size equals the
// studio's picture; answers how many pixels are lit.
std::size_t expectProgramDrawsTheStudiosPicture(const Output& studio, const fs::path& dir, const std::string& project)
{
    // Takes time, width and height from the line the studio prints when it grabs. They are passed
    // on as the text that was printed: "at 1.5 s 880x495" becomes --screenshot 1.5 and --size
    // 880x495, with no conversion in between that could round the time.
    std::smatch grabbed;
    if (!std::regex_search(studio.out, grabbed, std::regex(R"(grab studio\.png at ([0-9.]+) s (\d+)x(\d+))"))) {
        // ADD_FAILURE, since gtest's FAIL returns without a value and can't be used in a function
        // that answers one. The 0 returned also fails the caller's check on lit pixels.
        ADD_FAILURE() << studio.out;
        return 0;
    }
    const Output shot = run(std::string(ZF_PROGRAM) + " --screenshot " + grabbed[1].str() + " program.png --size " +
                                grabbed[2].str() + "x" + grabbed[3].str() + " --project " + project + " --music " + ZF_TRACK,
                            dir);
    EXPECT_EQ(shot.status, 0) << shot.err;
    const PixelImage fromStudio = readPng((dir / "studio.png").string());
    const PixelImage fromProgram = readPng((dir / "program.png").string());
    EXPECT_EQ(fromStudio.size(), fromProgram.size());
    // The loop below reads both pictures with one index, so pictures of different sizes must not
    // get there.
    if (fromStudio.size() != fromProgram.size())
        return 0;
    std::size_t differing = 0, lit = 0;
    for (std::size_t i = 0; i < fromStudio.pixelCount(); ++i) {
        // An exact comparison of whole pixels: one channel off by one in one pixel is enough to
        // fail the test.
        differing += !(fromStudio.pixels()[i] == fromProgram.pixels()[i]);
        const Rgba8 p = fromStudio.pixels()[i];
        // A pixel counts as lit when its three channels add up to more than 120: (40, 40, 40) does
        // not, (41, 40, 40) does. The caller uses the count to rule out two pictures that agree
        // because both are black.
        lit += p.r + p.g + p.b > 120;
    }
    EXPECT_EQ(differing, 0u) << "of " << fromStudio.pixelCount() << " pixels";
    return lit;
}

// A session's steps, written as the author's actions.
class Session {
public:
    // Actions are played in the order they are appended. Returning the session lets calls be
    // chained, which matters because type and choose act on whichever node the call before them
    // left selected.
    Session& raw(const std::string& lines)
    {
        text_ += lines;
        return *this;
    }
    // The palette, opened on the graph's background (a new root) or on an input slot.
    Session& addRoot(const std::string& cls) { return raw("rclick graph\nwait 3\n" + pick(cls)); }
    // A slot is a node's key, a colon and the input's number. A key starts at a label and goes
    // down by input numbers: view/1/0:0 is the first input of the node in input 0 of the node in
    // input 1 of view.
    Session& add(const std::string& slot, const std::string& cls) { return raw("rclick slot:" + slot + "\nwait 3\n" + pick(cls)); }
    // The box's menu: its label.
    Session& rename(const std::string& key, const std::string& label)
    {
        // Ctrl+A selects the old label so that the typed one replaces it. From here on the box
        // answers to the new label, and later steps have to use it.
        return raw("rclick box:" + key + "\nwait 3\nclick menu:label\nkey ctrl+a\ntext " + label + "\nkey return\nwait 5\n");
    }
    // A number typed into the selected node's field (Ctrl-click makes the widget a text box).
    Session& type(const std::string& field, const std::string& value)
    {
        // Ctrl is held for the click alone and released before typing. A field of several
        // components takes the component's number at its end, as in field:translation:1 for the
        // second.
        return raw("down lctrl\nclick " + field + "\nup lctrl\nwait 2\nkey ctrl+a\ntext " + value + "\nkey return\nwait 5\n");
    }
    // For fields that offer a list of words: the first click opens the list, the second picks from
    // it.
    Session& choose(const std::string& field, const std::string& word)
    {
        return raw("click " + field + "\nwait 3\nclick choice:" + word + "\nwait 5\n");
    }
    const std::string& text() const { return text_; }

private:
    // Typing the class name filters the palette, then the entry itself is clicked. The waits let
    // the studio show the narrowed list before the click looks for its target.
    static std::string pick(const std::string& cls)
    {
        return "text " + cls + "\nwait 3\nclick palette:" + cls + "\nwait 5\n";
    }
    // Each session begins with F3, which shows the graph; without it there would be no boxes or
    // slots to click.
    std::string text_ = "wait 10\nkey F3\nwait 10\n";
};

TEST(GraphBuilding, ALitTexturedTorusWithAGlowIsBuiltThroughThePanels)
{
    // The process id keeps runs at the same time out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("zentrofalk_torus_" + std::to_string(getpid()));
    fs::create_directories(dir);
    // The stream is a temporary, closed at the end of the statement, so the file is complete on
    // disk before the studio is started.
    std::ofstream(dir / "empty.zfp") << "graph\ntimeline\n  track\n";
    Session s;
    // The scene, drawn into a texture: a node made is selected, so its fields are at hand.
    s.addRoot("RenderMerge").rename("renderMerge", "view");
    // The field is typed right after the node is added, while it is still selected; the next add
    // moves the selection on.
    s.add("view:0", "RenderTarget").type("field:renderToTexture", "1");
    s.add("view:1", "SceneToRender").add("view/1:0", "Camera").add("view/1/0:0", "SceneAdd");
    // The tree is built from the top down because a slot can be addressed only once its node
    // exists. SceneAdd's first input takes this transform with the light, its second the fog with
    // everything that is drawn.
    s.add("view/1/0/0:0", "SceneTransform");
    // The three components get different numbers, so a value landing in the wrong component would
    // show in the saved text.
    s.type("field:translation", "2").type("field:translation:1", "3").type("field:translation:2", "4");
    s.add("view/1/0/0/0:0", "PointLight");
    s.add("view/1/0/0:1", "Fog").add("view/1/0/0/1:0", "Material").add("view/1/0/0/1/0:0", "SetTexture");
    s.add("view/1/0/0/1/0/0:0", "SceneTransform").rename("view/1/0/0/1/0/0/0", "turn");
    // The label given above now stands for the whole path: turn:0 is the first input of the node
    // that was view/1/0/0/1/0/0/0.
    s.add("turn:0", "MeshToScene").add("turn/0:0", "Torus");
    // Back to the long path, for the second input of SetTexture: the texture that goes on the
    // torus.
    s.add("view/1/0/0/1/0/0:1", "BitmapToRender").add("view/1/0/0/1/0/0/1:0", "PerlinNoise");
    // The screen: the picture and its blur added over it.
    s.addRoot("RenderMerge").rename("renderMerge", "screen");
    // Both roots start out as renderMerge. The first was renamed to view before the second was
    // made, so the key named one node at each step.
    s.add("screen:0", "RenderTarget");
    s.add("screen:1", "Layer2D").rename("screen/1", "picture");
    s.add("screen:2", "Layer2D").rename("screen/2", "halo");
    // Factors of one and one add the halo's pixels to what is already there instead of covering
    // it. The renamed node is still the selected one, so these fields are its own.
    s.choose("field:srcColorFactor", "one").choose("field:dstColorFactor", "one");
    s.add("halo:0", "fxPS2Blur").rename("halo/0", "glow");
    // Wired: the scene moves under the picture (nothing else names it), then feeds the glow
    // by a link.
    s.raw("click graph\nkey home\nwait 5\n"
          "drag out:view to slot:picture:0\nwait 5\n"
          "drag out:view to slot:glow:0\nwait 5\n");
    // The screen's box dragged onto the track: a clip of one bar, its end dragged to bar 3; a
    // key on the turn at the playhead.
    s.raw("drag box:screen to track:0\nwait 5\n"
          "move track:0\nwheel -1\nwait 1\nwheel -1\nwait 1\nwheel -1\nwait 1\nwheel -1\nwait 3\n"
          "drag clipend:0:0 to bar:3\nwait 5\n"
          "click box:turn\nwait 3\nrclick fieldmenu:rotation\nwait 3\nclick fieldmenu:key\nwait 5\n"
          "key ctrl+s\nwait 5\ngrab studio.png\nquit\n");
    std::ofstream(dir / "session.txt") << s.text();
    // Returns when the studio has played the script to its quit, so the saved project and the
    // grabbed picture are there to be read afterwards.
    const Output studio = run(std::string(ZF_PROGRAM) + " --dev --project empty.zfp --music " + ZF_TRACK +
                                  " --input-script session.txt",
                              dir);
    ASSERT_EQ(studio.status, 0) << studio.err;
    // The whole file is compared, so indentation and order count too. Nodes that were never
    // renamed appear by class alone. The scene stands beneath picture, where its first wire moved
    // it, and its second use is the entry under links. One key on rotation turned all three
    // components into curves. The clip began as one bar, @1 to @2, and the drag of its end made
    // that @3.
    EXPECT_EQ(readText(dir / "empty.zfp"), "graph\n"
                                           "  screen: RenderMerge\n"
                                           "    RenderTarget\n"
                                           "    picture: Layer2D\n"
                                           "      view: RenderMerge\n"
                                           "        RenderTarget\n"
                                           "          renderToTexture = 1\n"
                                           "        SceneToRender\n"
                                           "          Camera\n"
                                           "            SceneAdd\n"
                                           "              SceneTransform\n"
                                           "                translation = (2, 3, 4)\n"
                                           "                PointLight\n"
                                           "              Fog\n"
                                           "                Material\n"
                                           "                  SetTexture\n"
                                           "                    turn: SceneTransform\n"
                                           "                      rotation = curves\n"
                                           "                        x = curve\n"
                                           "                          key 0bar 0\n"
                                           "                        y = curve\n"
                                           "                          key 0bar 0\n"
                                           "                        z = curve\n"
                                           "                          key 0bar 0\n"
                                           "                      MeshToScene\n"
                                           "                        Torus\n"
                                           "                    BitmapToRender\n"
                                           "                      PerlinNoise\n"
                                           "    halo: Layer2D\n"
                                           "      srcColorFactor = one\n"
                                           "      dstColorFactor = one\n"
                                           "      glow: fxPS2Blur\n"
                                           "\n"
                                           "links\n"
                                           "  view -> glow at 0\n"
                                           "\n"
                                           "timeline\n"
                                           "  track\n"
                                           "    clip screen from @1 to @3\n");
    // The second tool reads the saved file on its own: a zero status means that the text, besides
    // looking right, also checks as a project.
    const Output check = run(std::string(ZF_ZFPROJ) + " check empty.zfp", dir);
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    EXPECT_GT(expectProgramDrawsTheStudiosPicture(studio, dir, "empty.zfp"), 1000u) << "the torus and its glow";
    // Reached only if no ASSERT has returned earlier, so a run stopped by one leaves its files
    // behind to look at.
    fs::remove_all(dir);
}

TEST(GraphBuilding, AGraphBuiltThroughThePanelsIsSavedAsWrittenByHand)
{
    const fs::path dir = fs::temp_directory_path() / ("zentrofalk_building_" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "empty.zfp") << "graph\ntimeline\n  track\n";
    // Written out by hand rather than through Session, with notes after a # in the script. The new
    // root is addressed as layer2D, its class name with a small first letter, and the nodes below
    // it by input number. The clip is made from the track's menu here, where the torus test drags
    // a box onto the track.
    std::ofstream(dir / "session.txt") << "wait 10\n"
                                          "key F3                  # the graph\n"
                                          "wait 10\n"
                                          "rclick graph            # the palette: a new root\n"
                                          "wait 3\n"
                                          "text Layer2D\n"
                                          "wait 3\n"
                                          "click palette:Layer2D\n"
                                          "wait 5\n"
                                          "rclick slot:layer2D:0   # the palette for its first input\n"
                                          "wait 3\n"
                                          "text BitmapToRender\n"
                                          "wait 3\n"
                                          "click palette:BitmapToRender\n"
                                          "wait 5\n"
                                          "rclick slot:layer2D/0:0\n"
                                          "wait 3\n"
                                          "text Gradient\n"
                                          "wait 3\n"
                                          "click palette:Gradient\n"
                                          "wait 5\n"
                                          "click graph             # the whole graph in view\n"
                                          "key home\n"
                                          "wait 3\n"
                                          "click box:layer2D\n"
                                          "wait 3\n"
                                          "rclick track:0          # a clip of one bar at the start\n"
                                          "wait 3\n"
                                          "click trackmenu:clip\n"
                                          "wait 5\n"
                                          "rclick fieldmenu:size   # a key at the playhead\n"
                                          "wait 3\n"
                                          "click fieldmenu:key\n"
                                          "wait 5\n"
                                          "key ctrl+s\n"
                                          "wait 5\n"
                                          "grab studio.png\n"
                                          "quit\n";
    const Output studio = run(std::string(ZF_PROGRAM) + " --dev --project empty.zfp --music " + ZF_TRACK +
                                  " --input-script session.txt",
                              dir);
    ASSERT_EQ(studio.status, 0) << studio.err;
    // No label was given, so the root keeps the one made from its class, while the nodes below it
    // need none. The key holds 1 in both components at bar 0. With no wire to a second place there
    // is no links section.
    EXPECT_EQ(readText(dir / "empty.zfp"), "graph\n"
                                           "  layer2D: Layer2D\n"
                                           "    size = curves\n"
                                           "      x = curve\n"
                                           "        key 0bar 1\n"
                                           "      y = curve\n"
                                           "        key 0bar 1\n"
                                           "    BitmapToRender\n"
                                           "      Gradient\n"
                                           "timeline\n"
                                           "  track\n"
                                           "    clip layer2D from @1 to @2\n");
    const Output check = run(std::string(ZF_ZFPROJ) + " check empty.zfp", dir);
    EXPECT_EQ(check.status, 0) << check.out << check.err;

    // The gradient covers far more of the picture than the torus does, hence the much higher
    // count.
    EXPECT_GT(expectProgramDrawsTheStudiosPicture(studio, dir, "empty.zfp"), 100000u) << "the gradient is in the picture";
    fs::remove_all(dir);
}

TEST(GraphBuilding, AWireOfAFamilyTheSlotDoesNotTakeIsRefused)
{
    const fs::path dir = fs::temp_directory_path() / ("zentrofalk_family_" + std::to_string(getpid()));
    fs::create_directories(dir);
    // spare starts as a root of its own with no clip, so where it ends up in the saved file shows
    // which of the two wires was taken.
    const std::string source = "graph\n"
                               "  spare: Torus\n"
                               "  screen: Layer2D\n"
                               "    BitmapToRender\n"
                               "      blur: Blur\n"
                               "        Gradient\n"
                               "  ring: MeshToScene\n"
                               "timeline\n"
                               "  track\n"
                               "    clip screen from 0 to 4\n";
    std::ofstream(dir / "p.zfp") << source;
    // A mesh into a blur's slot: refused. The same mesh into a MeshToScene: taken (it moves).
    std::ofstream(dir / "session.txt") << "wait 10\nkey F3\nwait 10\nclick graph\nkey home\nwait 3\n"
                                          "drag out:spare to slot:blur:0\nwait 5\n"
                                          "drag out:spare to slot:ring:0\nwait 5\n"
                                          "key ctrl+s\nwait 5\nquit\n";
    const Output studio = run(std::string(ZF_PROGRAM) + " --dev --project p.zfp --music " + ZF_TRACK +
                                  " --input-script session.txt",
                              dir);
    ASSERT_EQ(studio.status, 0) << studio.err;
    // blur still has Gradient as its one input, so the first wire changed nothing. spare is gone
    // from the roots and stands under ring, so the second was taken as a move. A refusal is no
    // error to the studio: the script goes on, saves and quits with status 0.
    EXPECT_EQ(readText(dir / "p.zfp"), "graph\n"
                                       "  screen: Layer2D\n"
                                       "    BitmapToRender\n"
                                       "      blur: Blur\n"
                                       "        Gradient\n"
                                       "  ring: MeshToScene\n"
                                       "    spare: Torus\n"
                                       "timeline\n"
                                       "  track\n"
                                       "    clip screen from 0 to 4\n");
    fs::remove_all(dir);
}

// A free UDP port on this machine, found by binding one and letting it go.
std::uint16_t freeUdpPort()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    // Zeroed, so the port is 0, which asks the system to choose a free one when the socket is
    // bound.
    sockaddr_in at{};
    at.sin_family = AF_INET;
    // Socket addresses hold their numbers in network byte order, here for the loopback address and
    // below for the port that is read back.
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at);
    // getsockname reads this as the room available and writes back the length used, so it has to
    // be set beforehand.
    socklen_t size = sizeof at;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size);
    ::close(fd);
    return ntohs(at.sin_port);
}

TEST(LiveControlSession, AControlLearntForAFieldAndTwoBarsOfItsMovesRecorded)
{
    const fs::path dir = fs::temp_directory_path() / ("zentrofalk_live_" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "live.zfp") << "graph\n"
                                       "  level: FloatOperator\n"
                                       "    value = 2\n"
                                       "  screen: Layer2D\n"
                                       "    BitmapToRender\n"
                                       "      Gradient\n"
                                       "timeline\n"
                                       "  track\n"
                                       "    clip screen from 0 to 20\n"
                                       "  track\n"
                                       "    clip level from 0 to 20\n";
    // Learn from the first message; record while two bars play (3.84 s at 125 beats a
    // minute: the studio opens playing); the pause keeps the take.
    std::ofstream(dir / "session.txt") << "wait 10\nclick search\ntext level\nclick node:level\nwait 3\n"
                                          "rclick fieldmenu:value\nwait 3\nclick fieldmenu:learn\nwait 0.5s\n"
                                          "rclick fieldmenu:value\nwait 3\nclick fieldmenu:record\nwait 3\n"
                                          "wait 3.9s\nkey space\nwait 5\n"
                                          "key ctrl+s\nwait 5\nquit\n";
    // Chosen before either side starts, because the sending thread and the studio's command line
    // both need it.
    const std::uint16_t port = freeUdpPort();
    // Written by this thread and read by the controller's, hence atomic. The lambda holds it and
    // the port by reference, so both must live until the join.
    std::atomic<bool> sending = true;
    // The controller: a fader going up and down, a message every 10 ms.
    std::thread controller([&] {
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Sending starts before the studio listens. UDP needs no receiver, so early messages are
        // simply lost and the studio joins in wherever the fader happens to be.
        for (int i = 0; sending; ++i) {
            // The position stays between 0 and 1. A full swing takes 2 pi / 0.02, about 314
            // messages or a little over 3 seconds, so the two recorded bars hold a rise and a
            // fall.
            const double position = 0.5 + 0.5 * std::sin(i * 0.02);
            const std::vector<std::uint8_t> bytes = oscMessageBytes("/fader", {OscArgument{'f', 0, position, {}, 0}});
            ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::close(fd);
    });
    // This thread waits here until the studio quits, while the controller goes on sending beside
    // it.
    const Output studio = run(std::string(ZF_PROGRAM) + " --dev --project live.zfp --osc " + std::to_string(port) +
                                  " --music " + ZF_TRACK + " --input-script session.txt",
                              dir);
    // Stopped and joined before the first ASSERT: an early return would destroy a thread still
    // joinable, and that ends the whole test program.
    sending = false;
    controller.join();
    ASSERT_EQ(studio.status, 0) << studio.err;
    const std::string saved = readText(dir / "live.zfp");
    // The control is named after node and field. The field's old value, 2, is the default and the
    // middle of the range 0 to 4. The line breaks at both ends make the search match a whole line
    // directly under the heading.
    EXPECT_NE(saved.find("\ncontrols\n  \"level.value\" = osc \"/fader\" range 0 4 default 2\n"), std::string::npos)
        << saved;
    // The take: a curve of keys over the two bars, each value within the control's range.
    const std::size_t curve = saved.find("  level: FloatOperator\n    value = curve\n");
    // Must stop the test when the curve isn't found, since substr would throw on npos.
    ASSERT_NE(curve, std::string::npos) << saved;
    std::istringstream lines(saved.substr(curve));
    std::vector<std::pair<double, double>> keys;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string key;
        double time = 0, value = 0;
        // A line counts when its first word is key and two numbers follow. A line such as "value =
        // curve" fails at the equals sign, and the loop goes on with the next.
        if (words >> key >> time >> value && key == "key")
            keys.emplace_back(time, value);
    }
    // Also guards the next check, which reads the first and last key and needs the list not to be
    // empty.
    ASSERT_GE(keys.size(), 4u) << saved;
    // Two bars last 3.84 s, which leaves about a third of a second for the start and the stop of
    // the take.
    EXPECT_GE(keys.back().first - keys.front().first, 3.5) << "two bars, less a frame or two at each end";
    for (const auto& [time, value] : keys) {
        // The thinned curve may not overshoot the range, even where the fader turns round at its
        // ends.
        EXPECT_GE(value, 0);
        EXPECT_LE(value, 4);
    }
    const Output check = run(std::string(ZF_ZFPROJ) + " check live.zfp", dir);
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    fs::remove_all(dir);
}

// Copy in one studio, paste in another while the first still runs: a virtual display's
// clipboard lives only as long as the program that owns it.
TEST(GraphBuilding, ASubtreeCopiedInOneStudioPastesIntoAnotherProject)
{
    const fs::path dir = fs::temp_directory_path() / ("zentrofalk_clipboard_" + std::to_string(getpid()));
    // A directory for each studio, because both scripts are called session.txt and each run keeps
    // its output in its own out.txt.
    fs::create_directories(dir / "a");
    fs::create_directories(dir / "b");
    // Named for this run alone: the first studio is stopped by its name.
    const std::string source = "copied_from_" + std::to_string(getpid()) + ".zfp";
    // pick uses level in two ways, in an expression and as a link, and level stands outside the
    // subtree that is copied. The paste has to deal with both.
    std::ofstream(dir / "a" / source) << "graph\n"
                                          "  level: FloatOperator\n"
                                          "    value = 0.75\n"
                                          "  pick: SwitchFloat\n"
                                          "    selector = 1\n"
                                          "    FloatOperator\n"
                                          "      value = level * 2\n"
                                          "    FloatOperator\n"
                                          "      value = link level\n"
                                          "timeline\n"
                                          "  track\n"
                                          "    clip pick from 0 to 4\n";
    // This project already has a pick and has no level, so the copy needs a new label and
    // something in place of level.
    const std::string b = "graph\n"
                          "  pick: FloatOperator\n"
                          "    value = 2\n"
                          "timeline\n"
                          "  track\n"
                          "    clip pick from 0 to 4\n";
    std::ofstream(dir / "b" / "b.zfp") << b;
    // The first studio copies and then stays open until the second has pasted.
    std::ofstream(dir / "a" / "session.txt") << "wait 10\nkey F3\nwait 10\nclick box:pick\nwait 3\nkey ctrl+c\nwait 3\n"
                                                "grab copied.png\nwait 100000\n";
    std::ofstream(dir / "b" / "session.txt") << "wait 10\nkey F3\nwait 10\nclick graph\nkey ctrl+v\nwait 5\n"
                                                "key ctrl+s\nwait 5\nquit\n";
    const std::string studio = std::string(ZF_PROGRAM) + " --dev --project ";
    const std::string script = " --music " + std::string(ZF_TRACK) + " --input-script session.txt";
    // run returns only when its program ends, and the first studio must stay open, so it gets a
    // thread. The strings it refers to live until the join below.
    std::thread first([&] { run(studio + source + script, dir / "a"); });
    // Until the first says it copied (it grabs its picture right after).
    for (int i = 0; i < 600 && readText(dir / "a" / "out.txt").find("grab copied.png") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Starts once the first has reported its copy, or after 600 waits of 100 ms, a minute, without
    // a report.
    const Output second = run(studio + "b.zfp" + script, dir / "b");
    // With -f pkill matches whole command lines. The pattern [-]-project matches --project but not
    // its own text, so the shell running pkill isn't hit. Status 0 means a process was found,
    // which proves that the first studio was still running during the paste.
    EXPECT_EQ(std::system(("pkill -f -- '[-]-project " + source + "'").c_str()), 0) << "the first studio ran on";
    // Ends because the studio was just stopped. As with the controller above, the join has to come
    // before an ASSERT that may return.
    first.join();
    ASSERT_EQ(second.status, 0) << second.err;
    // pick is taken in b: the copy is pick2; level is not in b: its value, 0.75, takes its place.
    EXPECT_EQ(readText(dir / "b" / "b.zfp"), b.substr(0, b.find("timeline")) +
                                                 "\n"
                                                 "  pick2: SwitchFloat\n"
                                                 "    selector = 1\n"
                                                 "    FloatOperator\n"
                                                 "      value = 0.75 * 2\n"
                                                 "    FloatOperator\n"
                                                 "      value = 0.75\n" +
                                                 b.substr(b.find("timeline")));
    // A reference to level left in the pasted text would name nothing in this project; the check
    // reads the result as a whole.
    const Output check = run(std::string(ZF_ZFPROJ) + " check b.zfp", dir / "b");
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    fs::remove_all(dir);
}

} // namespace
} // namespace zf
