// Random input over every panel of the studio with the production open: clicks, right clicks,
// drags, the wheel, keys and text, from a seed. Nothing may crash (under the sanitizers,
// nothing may trip them either), and what the session saved must compile. A seed that found
// something is replayed with ZF_STUDIO_SEED=N; ZF_STUDIO_STEPS makes a session longer (make
// asan runs a minute's worth).

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

#include "support/program_run.h"
#include "studio/input_script.h"
#include "studio/random_session.h"

namespace zf {
namespace {

namespace fs = std::filesystem;
using test::readText;

unsigned fromEnvironment(const char* name, unsigned fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? static_cast<unsigned>(std::strtoul(value, nullptr, 10)) : fallback;
}

TEST(RandomSession, TheSameSeedGivesTheSameSessionAndEverySessionParses)
{
    EXPECT_EQ(randomSession(7, 200, 1280, 720), randomSession(7, 200, 1280, 720));
    EXPECT_NE(randomSession(7, 200, 1280, 720), randomSession(8, 200, 1280, 720));
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        for (const InputStep& step : parseInputScript(randomSession(seed, 300, 1280, 720), "random.txt")) {
            if (step.kind == InputStep::Key) {
                EXPECT_NE(SDL_GetKeyFromName(step.text.c_str()), SDLK_UNKNOWN) << "seed " << seed << ": " << step.text;
            }
        }
    }
}

TEST(StudioRandomInput, NothingBreaksAndWhatItSavesCompiles)
{
    const unsigned seed = fromEnvironment("ZF_STUDIO_SEED", 20261218);
    const unsigned steps = fromEnvironment("ZF_STUDIO_STEPS", 150);
    const fs::path dir = fs::temp_directory_path() / ("zentrofalk_random_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::copy(ZF_PROJECTS_DIR, dir, fs::copy_options::recursive);
    std::ofstream(dir / "session.txt") << randomSession(seed, static_cast<int>(steps), 1280, 720);

    const std::string run = "cd " + dir.string() + " && SDL_AUDIODRIVER=dummy ZF_NO_MESSAGE_BOX=1 timeout 1800 " +
                            ZF_PROGRAM + " --dev --project zentrofalk.zfp --music " + ZF_TRACK +
                            " --input-script session.txt > out.txt 2> err.txt";
    const int raw = std::system(run.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0)
        << "seed " << seed << " (replay: ZF_STUDIO_SEED=" << seed << " ZF_STUDIO_STEPS=" << steps << ")\n"
        << readText(dir / "err.txt");
    const std::string check = "cd " + dir.string() + " && " + ZF_ZFPROJ + " check zentrofalk.zfp > check.txt 2>&1";
    EXPECT_EQ(std::system(check.c_str()), 0) << "seed " << seed << ": " << readText(dir / "check.txt");
    fs::remove_all(dir);
}

} // namespace
} // namespace zf
