// The built-in production, played by the program to the whole soundtrack the build made: it
// runs to its end, its sections look different, and in the drop the picture flashes on the
// kick.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "bitmap/png_file.h"

namespace zf {
namespace {

namespace fs = std::filesystem;

class ProductionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = fs::temp_directory_path() / ("zentrofalk_production_tests_" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }

    static std::string path(const std::string& name) { return (dir_ / name).string(); }

    // Runs the program on the whole track; stderr goes to a file, its text is returned.
    static int program(const std::string& args, std::string* err = nullptr)
    {
        const std::string errFile = path("stderr.txt");
        const std::string line = "SDL_AUDIODRIVER=dummy ZF_NO_MESSAGE_BOX=1 timeout 600 " + std::string(ZF_PROGRAM) +
                                 " --music " + ZF_TRACK + " " + args + " 2> " + errFile;
        const int raw = std::system(line.c_str());
        if (err) {
            std::ifstream in(errFile);
            std::stringstream text;
            text << in.rdbuf();
            *err = text.str();
        }
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }

    static PixelImage screenshot(double t, const std::string& name)
    {
        std::string err;
        const int status = program("--screenshot " + std::to_string(t) + " " + path(name) + " --size 160x120", &err);
        EXPECT_EQ(status, 0) << err;
        return readPng(path(name));
    }

    static double meanBrightness(const PixelImage& image)
    {
        double sum = 0;
        for (std::size_t i = 0; i < image.pixelCount(); ++i)
            sum += image.pixels()[i].r + image.pixels()[i].g + image.pixels()[i].b;
        return sum / (3.0 * static_cast<double>(image.pixelCount()));
    }

    static inline fs::path dir_;
};

// The timed run plays every frame from the first to the end of the last clip (its end at
// 161.4 s is drawn up to 161.399 s; at five frames a second here) and ends by itself, naming
// every section.
TEST_F(ProductionTest, PlaysFromTheFirstFrameToTheEnd)
{
    const std::string report = path("report.json");
    std::string err;
    ASSERT_EQ(program("--timedemo --fps 5 --json --size 64x48 > " + report, &err), 0) << err;
    std::ifstream in(report);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("{\"name\": \"all\", \"frames\": 807,"), std::string::npos)
        << "0 to 161.399 s at 5 frames a second: " << text.str();
    for (const char* section : {"intro", "foundry", "wire", "echo", "rise", "drop", "greets", "outro"})
        EXPECT_NE(text.str().find("\"name\": \"" + std::string(section) + "\""), std::string::npos) << section;
}

// A frame from the middle of each section: none blank, and any two differ clearly in at least
// a sixth of their pixels (most of the dark ones are alike).
TEST_F(ProductionTest, EverySectionLooksDifferent)
{
    const double middles[] = {11.5, 30.7, 53.8, 69.1, 84.5, 107.5, 134.4, 153.6};
    std::vector<PixelImage> frames;
    for (double t : middles)
        frames.push_back(screenshot(t, "section_" + std::to_string(frames.size()) + ".png"));
    for (std::size_t a = 0; a < frames.size(); ++a) {
        EXPECT_GT(meanBrightness(frames[a]), 4.0) << "section " << a << " is not blank";
        for (std::size_t b = a + 1; b < frames.size(); ++b) {
            std::size_t differing = 0;
            for (std::size_t i = 0; i < frames[a].pixelCount(); ++i) {
                const Rgba8 p = frames[a].pixels()[i], q = frames[b].pixels()[i];
                differing += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 48;
            }
            EXPECT_GT(differing, frames[a].pixelCount() / 6) << "sections " << a << " and " << b;
        }
    }
}

// Mesa's softpipe offers no multisampled framebuffers: the targets that ask for samples get
// plain ones, and the picture is the one llvmpipe draws, up to the missing antialiasing.
TEST_F(ProductionTest, ADriverWithoutMultisamplingDrawsTheSamePicture)
{
    std::string err;
    ASSERT_EQ(program("--screenshot 20 " + path("llvmpipe.png") + " --size 160x120", &err), 0) << err;
    ASSERT_EQ(setenv("GALLIUM_DRIVER", "softpipe", 1), 0);
    const int status = program("--screenshot 20 " + path("softpipe.png") + " --size 160x120", &err);
    unsetenv("GALLIUM_DRIVER");
    ASSERT_EQ(status, 0) << err;
    const PixelImage a = readPng(path("llvmpipe.png")), b = readPng(path("softpipe.png"));
    EXPECT_GT(meanBrightness(b), 4.0) << "not blank";
    double squares = 0;
    for (std::size_t i = 0; i < a.pixelCount(); ++i)
        for (const auto& [p, q] : {std::pair{a.pixels()[i].r, b.pixels()[i].r}, std::pair{a.pixels()[i].g, b.pixels()[i].g},
                                   std::pair{a.pixels()[i].b, b.pixels()[i].b}})
            squares += (double(p) - q) * (double(p) - q);
    const double psnr = 10.0 * std::log10(255.0 * 255.0 / std::max(1e-9, squares / (3.0 * double(a.pixelCount()))));
    EXPECT_GT(psnr, 25.0) << "the drivers draw the same picture";
}

// In the drop the kick lights the tunnel, its glow and a flare: a frame just after a kick is
// brighter than one between two kicks (kicks every 0.48 s from 92.16 s).
TEST_F(ProductionTest, InTheDropFramesJustAfterAKickAreBrighter)
{
    for (int beat : {4, 9, 18, 27}) {
        const double kick = 92.16 + 0.48 * beat;
        const double after = meanBrightness(screenshot(kick + 0.04, "after.png"));
        const double between = meanBrightness(screenshot(kick + 0.28, "between.png"));
        EXPECT_GT(after, between * 1.15) << "kick at " << kick << " s: " << after << " just after, " << between
                                         << " between";
    }
}

// The setup dialog's choices reach the picture: the quality sets how much dust drifts (and
// how many pillars and rings there are), MSLinear smooths the echo's trails or leaves them in
// coarse steps, the aspect ratio shapes every camera and the sample count smooths the wire's
// edges. Each choice is rendered both ways over half a second (the trails need frames before
// them); the last frames must differ.
TEST_F(ProductionTest, TheDialogsChoicesChangeThePicture)
{
    struct Choice {
        const char* what;
        double t;
        std::string a, b;
    };
    const Choice choices[] = {
        {"quality", 10.0, "--quality 0", "--quality 4"},
        {"MSLinear", 70.0, "--ms-linear on", "--ms-linear off"},
        {"aspect", 30.0, "--aspect 4:3", "--aspect 16:9"},
        {"samples", 50.0, "--samples 0", "--samples 4"},
    };
    const auto lastFrame = [](const std::string& choice, double t) {
        const fs::path dir = dir_ / "frames";
        fs::remove_all(dir);
        std::string err;
        const std::string range = " --from " + std::to_string(t - 0.5) + " --to " + std::to_string(t);
        EXPECT_EQ(program(choice + " --render " + dir.string() + "/ --fps 20 --size 160x120" + range, &err), 0) << err;
        fs::path last;
        for (const auto& entry : fs::directory_iterator(dir))
            last = std::max(last, entry.path());
        return readPng(last.string());
    };
    for (const Choice& c : choices) {
        const PixelImage a = lastFrame(c.a, c.t);
        const PixelImage b = lastFrame(c.b, c.t);
        ASSERT_EQ(a.pixelCount(), b.pixelCount()) << c.what;
        std::size_t differing = 0;
        for (std::size_t i = 0; i < a.pixelCount(); ++i)
            differing += !(a.pixels()[i] == b.pixels()[i]);
        EXPECT_GT(differing, a.pixelCount() / 50) << c.what << ": " << c.a << " against " << c.b;
    }
}

} // namespace
} // namespace zf
