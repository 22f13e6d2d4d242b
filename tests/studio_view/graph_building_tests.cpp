// A graph built in the studio through its panels alone, from a project that holds only a graph
// section and an empty track: nodes added from the palette (as a root, then into input slots
// it filters to what fits), a clip made on the timeline, a key made at the playhead from the
// field's menu, saved. The saved source must read as one written by hand, compile, and the
// program's screenshot of it must be the studio's picture.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

#include "bitmap/png_file.h"

namespace zf {
namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Output {
    int status = -1;
    std::string out, err;
};

Output run(const std::string& command, const fs::path& dir)
{
    const std::string line = "cd " + dir.string() + " && SDL_AUDIODRIVER=dummy ZF_NO_MESSAGE_BOX=1 timeout 300 " + command +
                             " > out.txt 2> err.txt";
    const int raw = std::system(line.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readText(dir / "out.txt"), readText(dir / "err.txt")};
}

TEST(GraphBuilding, AGraphBuiltThroughThePanelsIsSavedAsWrittenByHand)
{
    const fs::path dir = fs::temp_directory_path() / ("zentrofalk_building_" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "empty.zfp") << "graph\ntimeline\n  track\n";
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

    std::smatch grabbed;
    ASSERT_TRUE(std::regex_search(studio.out, grabbed, std::regex(R"(grab studio\.png at ([0-9.]+) s (\d+)x(\d+))")))
        << studio.out;
    const Output shot = run(std::string(ZF_PROGRAM) + " --screenshot " + grabbed[1].str() + " program.png --size " +
                                grabbed[2].str() + "x" + grabbed[3].str() + " --project empty.zfp --music " + ZF_TRACK,
                            dir);
    ASSERT_EQ(shot.status, 0) << shot.err;
    const PixelImage fromStudio = readPng((dir / "studio.png").string());
    const PixelImage fromProgram = readPng((dir / "program.png").string());
    ASSERT_EQ(fromStudio.size(), fromProgram.size());
    std::size_t differing = 0, lit = 0;
    for (std::size_t i = 0; i < fromStudio.pixelCount(); ++i) {
        differing += !(fromStudio.pixels()[i] == fromProgram.pixels()[i]);
        const Rgba8 p = fromStudio.pixels()[i];
        lit += p.r + p.g + p.b > 200;
    }
    EXPECT_EQ(differing, 0u);
    EXPECT_GT(lit, fromStudio.pixelCount() / 4) << "the gradient is in the picture";
    fs::remove_all(dir);
}

} // namespace
} // namespace zf
