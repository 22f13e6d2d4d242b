// Every GLSL program of the scene nodes compiles and links on this machine's GL.

#include "render/gl_fixture.h"
#include "render/gl_program.h"
#include "scene/scene_programs.h"

namespace zf {
namespace {

// Builds each program from its sources on a live GL context and expects it to be usable. The gloss
// map variant is a separate case because its define changes what gets compiled.
class SceneProgramsTest : public test::GlTest {};

TEST_F(SceneProgramsTest, EveryProgramCompilesAndLinks)
{
    struct Case {
        const char* what;
        ShaderSources sources;
    };
    const Case cases[] = {
        {"normal mapper", {{normalMapperVertexProgram}, {normalMapperFragmentProgram}, {}}},
        {"dust", {{dustVertexProgram}, {}, {{1, "vertexAdd"}, {2, "row"}}}},
        {"wire deform", {{"\n", wireDeformVertexProgram}, {"\n", wireDeformFragmentProgram}, {}}},
        {"wire deform with gloss map",
         {{"#define GLOSS_MAP 1\n", wireDeformVertexProgram}, {"#define GLOSS_MAP 1\n", wireDeformFragmentProgram}, {}}},
    };
    for (const Case& c : cases) {
        ShaderProgram program;
        // Captures what the build prints, so the log appears only beside a failing program. Each
        // capture must be collected before the next begins.
        testing::internal::CaptureStderr();
        buildShaderProgram(program, c.sources, c.what);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(program.usable()) << c.what << "\n" << log;
    }
}

} // namespace
} // namespace zf
