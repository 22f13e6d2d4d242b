// The effect pass every GPU effect is built on, through a small effect of the tests' own that
// scales its input's colours by a uniform: the program built once on first use, the output
// held at the input's size, a failing program reported once and drawing nothing.

#include "gl_fixture.h"
#include "graph/basic_operator.h"
#include "render/gl_program.h"
#include "render/render_merge.h"
#include "render/render_texture_pool.h"

namespace zf {
namespace {

// Feeds white pictures of chosen sizes through a tiny effect, then checks its pixels, its build
// count and what it prints. A drawing test loads a project, connects the project's merge as the
// effect's input and calls execute, which renders the input, builds the program if needed and runs
// one full-screen pass into a pooled texture. The last two tests leave the effect out and give
// program texts straight to buildShaderProgram. The tests share one GL context and one texture
// pool, so GL state and pooled textures outlast a single test.
const char* const scaleSource = "uniform sampler2D source;\n"
                                "uniform vec4 factor;\n"
                                "void main() { gl_FragColor = texture2D(source, gl_TexCoord[0].st) * factor; }\n";

class ScaleEffect : public RenderOperator {
public:
    explicit ScaleEffect(const char* source = scaleSource) : source_(source) {}
    int getTypeId() const override { return 997; }

    // Draws on each call with one input and a usable program; it does not look at the dirty flag,
    // so a test can call it twice to see what is reused.
    void execute() override
    {
        // Cleared ahead of the input check, so an effect without an input still ends up clean.
        clearDirty();
        if (inputs.size() != 1)
            return;
        // The input draws into a target of its own, so it has to finish before this effect's pass
        // begins.
        inputs[0]->execute();
        // A failed build counts as done too: needsBuild is then false, and the broken program is
        // neither compiled nor reported again.
        if (program.needsBuild()) {
            buildShaderProgram(program, {{}, {source_}, {}}, "ScaleEffect");
            ++builds;
        }
        // Leaving before beginEffectPass means a failed program takes no output texture, and
        // getTexture stays 0.
        if (!program.usable())
            return;
        RenderOperator* input = this->input<RenderOperator>(0);
        const GLuint texture = input->getTexture();
        beginEffectPass(input->getSize(), EffectPassStyle{});
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glEnable(GL_TEXTURE_2D);
        glUseProgram(program.program);
        setUniformInt(program.program, "source", 0);
        setUniformVec4(program.program, "factor", factor);
        drawFullscreenQuad();
        endEffectPass(1);
    }

    ShaderProgram program;
    int builds = 0;
    // White input becomes (128, 255, 0, 255): 0.5 * 255 is 127.5, stored as 128, and blue is
    // multiplied away.
    float factor[4] = {0.5f, 1.0f, 0.0f, 1.0f};

private:
    // Not owned: the text must live until the first execute builds from it. The tests pass string
    // literals.
    const char* source_;
};

class EffectPassTest : public test::GlTest {
protected:
    // A merge that clears its w x h target to opaque white: the effect's input.
    std::unique_ptr<Project> white(int w, int h)
    {
        return load("  merge: RenderMerge\n"
                    "    RenderTarget\n"
                    "      renderToTexture = 1\n"
                    "      textureWidth = " + std::to_string(w) + "\n"
                    "      textureHeight = " + std::to_string(h) + "\n"
                    "      clearMask = 3\n"
                    "      clearColor = #ffffffff\n"
                    "    RenderMerge\n");
    }
};

TEST_F(EffectPassTest, RendersItsProgramIntoAnOutputOfTheInputsSize)
{
    const std::unique_ptr<Project> project = white(12, 6);
    ScaleEffect effect;
    connect(*project->roots[0], effect);
    EXPECT_EQ(effect.getTexture(), 0u) << "nothing before the first render";
    // Two runs, so that the build count of 1 shows the second one reused the program.
    effect.execute();
    effect.execute();
    EXPECT_EQ(effect.builds, 1) << "built once, on first use";
    ASSERT_NE(effect.getRenderTexture(), nullptr);
    EXPECT_EQ(effect.getSize(), (Vector2i{12, 6}));
    EXPECT_EQ(effect.getRenderTexture()->width, 12);
    EXPECT_FALSE(effect.getRenderTexture()->hasDepth);
    const std::vector<Rgba8> pixels = test::readTexture(effect.getTexture(), 12, 6);
    EXPECT_EQ(pixels[0], (Rgba8{128, 255, 0, 255}));
    // Index 71 is the last of the 12 * 6 pixels, so the quad reached the opposite corner as well.
    EXPECT_EQ(pixels[71], (Rgba8{128, 255, 0, 255}));
    // Starts at -1 so that a query that wrote nothing could not pass for program 0.
    GLint program = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(program, 0);
}

TEST_F(EffectPassTest, ANewInputSizeGivesTheOldOutputBack)
{
    const std::unique_ptr<Project> small = white(10, 10);
    const std::unique_ptr<Project> large = white(14, 10);
    ScaleEffect effect;
    connect(*small->roots[0], effect);
    effect.execute();
    RenderTexture* first = effect.getRenderTexture();
    // Swapping the input is enough: the next execute reads the new size, 14 x 10, and needs
    // another output texture.
    effect.inputs[0] = large->roots[0];
    effect.execute();
    EXPECT_NE(effect.getRenderTexture(), first);
    EXPECT_EQ(effect.getRenderTexture()->width, 14);
    // The pool keeps the texture after the effect lets go of it, which is why the old pointer can
    // still be read here.
    EXPECT_EQ(first->useCount, 0);
    const PooledTexture again = renderTexturePool().acquire({10, 10}, false);
    EXPECT_EQ(again.get(), first) << "free for the next request of the old size";
}

TEST_F(EffectPassTest, WithoutExactlyOneInputNothingIsRendered)
{
    ScaleEffect effect;
    effect.execute();
    EXPECT_FALSE(effect.isDirty());
    EXPECT_EQ(effect.getSize(), (Vector2i{0, 0}));
    EXPECT_EQ(effect.getTexture(), 0u);
    EXPECT_EQ(effect.builds, 0);
}

TEST_F(EffectPassTest, AFailingProgramIsReportedOnceAndDrawsNothing)
{
    const std::unique_ptr<Project> project = white(4, 4);
    ScaleEffect effect("void main() { gl_FragColor = undefinedThing; }\n");
    // An input is connected, so the missing output can only come from the program and not from the
    // input check.
    connect(*project->roots[0], effect);
    ::testing::internal::CaptureStderr();
    // Both runs happen inside the capture, since a repeated report would come from the second.
    effect.execute();
    effect.execute();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(effect.program.failed);
    EXPECT_EQ(effect.builds, 1);
    EXPECT_EQ(effect.getTexture(), 0u);
    EXPECT_NE(err.find("the fragment program of ScaleEffect failed to compile"), std::string::npos) << err;
    EXPECT_NE(err.find("undefinedThing"), std::string::npos) << "with the driver's log: " << err;
    // Looks for a second "failed" after the first. The driver's log is part of the text, so it
    // must not contain the word either.
    EXPECT_EQ(err.find("failed", err.find("failed") + 1), std::string::npos) << "once: " << err;
}

TEST_F(EffectPassTest, AStagesTextsAreJoinedAsTheyAre)
{
    ShaderProgram program;
    // Only the middle list, the fragment stage, has text. Its pieces carry no line ends and
    // compile when simply put one after another.
    buildShaderProgram(program, {{}, {"uniform vec4 c;", "void main()", "{ gl_FragColor = c; }"}, {}}, "pieces");
    EXPECT_TRUE(program.usable());
    ShaderProgram versioned;
    // GLSL allows nothing but white space and comments before #version, so any text put in front
    // of the first piece would break this build.
    buildShaderProgram(versioned,
                       {{}, {"#version 120\n", "const float k[2] = float[2](0.5, 1.0);\nvoid main() { gl_FragColor = vec4(k[0]); }\n"}, {}},
                       "versioned");
    EXPECT_TRUE(versioned.usable()) << "array constructors need the version line in front";
}

TEST_F(EffectPassTest, UniformSettersTakeParameterValues)
{
    ShaderProgram program;
    // Each uniform is used in main; the linker may drop an unused one, and its location would then
    // be -1.
    buildShaderProgram(program,
                       {{},
                        {"uniform float f; uniform vec2 v2; uniform vec4 v4;\n",
                         "void main() { gl_FragColor = vec4(f, v2.x + v2.y, v4.z, v4.w); }\n"},
                        {}},
                       "uniforms");
    ASSERT_TRUE(program.usable());
    const std::unique_ptr<Project> project = load("  f: FloatOperator\n    value = 0.25\n"
                                                  "  v2: Float2Adapter\n    FloatOperator\n      value = 0.5\n"
                                                  "    FloatOperator\n      value = 1.5\n"
                                                  "  user: Layer2D\n    position = link v2\n");
    // Follows the link: the layer's position is the adapter that pairs 0.5 and 1.5.
    auto* v2 = &test::param<Vector2FloatOperator>(*project->roots[2], "position");
    // glUniform calls write to the program in use, so this has to come before the setters.
    glUseProgram(program.program);
    setUniformFloat(program.program, "f", project->roots[0]->asFloat());
    setUniformVec2Param(program.program, "v2", v2);
    const float values[4] = {1, 2, 3, 4};
    setUniformVec4(program.program, "v4", values);
    float read[4] = {};
    // Each query overwrites only as many floats as its uniform has. The values are exact in
    // binary, so they can be compared for equality.
    glGetUniformfv(program.program, glGetUniformLocation(program.program, "f"), read);
    EXPECT_EQ(read[0], 0.25f);
    glGetUniformfv(program.program, glGetUniformLocation(program.program, "v2"), read);
    EXPECT_EQ(read[0], 0.5f);
    EXPECT_EQ(read[1], 1.5f) << "the linked pair's value";
    glGetUniformfv(program.program, glGetUniformLocation(program.program, "v4"), read);
    EXPECT_EQ(read[3], 4.0f);
    // The context is shared with later tests, which should not start with this program in use.
    glUseProgram(0);
}

} // namespace
} // namespace zf
