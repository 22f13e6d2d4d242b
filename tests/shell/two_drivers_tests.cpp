// Every shipped project, drawn by two of Mesa's drivers with GL debugging on: llvmpipe, which
// we develop on, and softpipe, a separate rasterizer without multisampled framebuffers. Neither
// reports a GL error or warning, and their frames agree.
//
// The frames cannot agree exactly: softpipe draws no antialiasing where a target asks for
// samples, rounds texture coordinates and LOD its own way, and a target that reads back a
// multisampled picture unfiltered (the rise's coarse pixels) reads a plain one filtered
// instead. All of these move edges by a pixel or blur detail; none moves a shape or changes a
// colour. So the frames are compared as averages over 8 x 8 pixel blocks: no block may differ
// by more than 48 of 255 in any channel (a missing object, a wrong colour or a black frame
// does), and over the whole sheet they must agree to 36 dB. Measured: the production 35 at
// worst (the rise's pixels) and 46.6 dB, the other projects 6 at worst and 65 dB or better.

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

struct Sheet {
    const char* project;
    const char* times; // zfproj contact-sheet's FROM:TO:COUNT
};

// Two frames in each section of the production, and frames through the other projects.
const Sheet sheets[] = {
    {"zentrofalk.zfp", "4:164:16"},  {"scene_showcase.zfp", "0.5:25:6"}, {"sample.zfp", "2:152:6"},
    {"first_light.zfp", "0.5:10:4"}, {"texture_chain.zfp", "0:10:2"},
};

struct Drawn {
    PixelImage sheet;
    std::string err;
    int status = -1;
};

Drawn draw(const Sheet& sheet, const std::string& driver, const fs::path& dir)
{
    const fs::path png = dir / (std::string(sheet.project) + "." + driver + ".png");
    const fs::path err = dir / "stderr.txt";
    const std::string line = "GALLIUM_DRIVER=" + driver + " timeout 600 " + ZF_ZFPROJ + " contact-sheet " +
                             ZF_PROJECTS_DIR + "/" + sheet.project + " --times " + sheet.times +
                             " --size 160x90 --gl-debug --music " + ZF_TRACK + " -o " + png.string() + " 2> " +
                             err.string();
    Drawn drawn;
    const int raw = std::system(line.c_str());
    drawn.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(err);
    std::stringstream text;
    text << in.rdbuf();
    drawn.err = text.str();
    if (drawn.status == 0)
        drawn.sheet = readPng(png.string());
    return drawn;
}

struct Agreement {
    int worstBlock = 0; // the largest difference of an 8 x 8 block's mean in one channel
    double psnr = 0;    // of the block means
};

Agreement compare(const PixelImage& a, const PixelImage& b)
{
    constexpr int block = 8;
    Agreement result;
    double squares = 0;
    long samples = 0;
    for (int y0 = 0; y0 + block <= a.height(); y0 += block)
        for (int x0 = 0; x0 + block <= a.width(); x0 += block)
            for (int channel = 0; channel < 3; ++channel) {
                double sumA = 0, sumB = 0;
                for (int y = y0; y < y0 + block; ++y)
                    for (int x = x0; x < x0 + block; ++x) {
                        const Rgba8 p = a.at(x, y), q = b.at(x, y);
                        sumA += channel == 0 ? p.r : channel == 1 ? p.g : p.b;
                        sumB += channel == 0 ? q.r : channel == 1 ? q.g : q.b;
                    }
                const double difference = (sumA - sumB) / (block * block);
                result.worstBlock = std::max(result.worstBlock, static_cast<int>(std::lround(std::abs(difference))));
                squares += difference * difference;
                ++samples;
            }
    const double meanSquare = squares / static_cast<double>(std::max(1L, samples));
    result.psnr = 10.0 * std::log10(255.0 * 255.0 / std::max(1e-9, meanSquare));
    return result;
}

TEST(TwoDriversTest, EveryShippedProjectDrawsAlikeWithoutAGlError)
{
    const fs::path dir = fs::temp_directory_path() / ("zentrofalk_two_drivers_" + std::to_string(getpid()));
    fs::create_directories(dir);
    for (const Sheet& sheet : sheets) {
        const Drawn llvmpipe = draw(sheet, "llvmpipe", dir), softpipe = draw(sheet, "softpipe", dir);
        for (const Drawn* drawn : {&llvmpipe, &softpipe}) {
            ASSERT_EQ(drawn->status, 0) << sheet.project << ": " << drawn->err;
            EXPECT_NE(drawn->err.find("GL debug: 0 errors and 0 warnings"), std::string::npos)
                << sheet.project << ": " << drawn->err;
        }
        ASSERT_EQ(llvmpipe.sheet.width(), softpipe.sheet.width());
        ASSERT_EQ(llvmpipe.sheet.height(), softpipe.sheet.height());
        const Agreement agreement = compare(llvmpipe.sheet, softpipe.sheet);
        EXPECT_LE(agreement.worstBlock, 48) << sheet.project;
        EXPECT_GE(agreement.psnr, 36.0) << sheet.project;
        std::printf("%s: worst block %d, %.1f dB\n", sheet.project, agreement.worstBlock, agreement.psnr);
    }
    fs::remove_all(dir);
}

} // namespace
} // namespace zf
