// Every project source kept in projects/ compiles, loads and precalculates without a warning:
// they are what the program plays, what benchmarks time and what authors copy from.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "graph/demo_context.h"
#include "graph/demo_settings.h"
#include "project/project_loader.h"
#include "project/text_format/project_compiler.h"
#include "render/hidden_gl_context.h"

namespace zf {
namespace {

TEST(ProjectSourcesTest, EveryProjectCompilesLoadsAndPrecalculatesCleanly)
{
    // Render operators draw while they precalculate.
    const HiddenGlContext gl;
    int seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ZF_PROJECTS_DIR)) {
        if (entry.path().extension() != ".zfp")
            continue;
        ++seen;
        const std::string path = entry.path().string();
        SCOPED_TRACE(path);
        std::ifstream in(path, std::ios::binary);
        const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        try {
            const std::vector<std::uint8_t> blob = compileProject(source, path).blob;
            ProjectLoader loader(blob, DemoSettings{});
            loader.buildProject();
            EXPECT_TRUE(loader.project().warnings.empty()) << loader.project().warnings.front();
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }
    EXPECT_GE(seen, 2) << "the sample and the texture chain at least";
}

} // namespace
} // namespace zf
