// The post-processing effects on llvmpipe at 1280 x 720 and 640 x 480: one execute each,
// waited for with glFinish, on a picture drawn into a render target once. Also the glow as
// the production would build it: downsized by fxResize, blurred, and drawn back at full
// size, against the blur at full size. Run by hand, e.g.
// --benchmark_repetitions=5 --benchmark_report_aggregates_only=true.

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

#include "graph/basic_operator.h"
#include "graph/float_operator.h"
#include "graph/int_operator.h"
#include "render/channel_mixer.h"
#include "render/depth_of_field.h"
#include "render/fx_detect_edges_sobel.h"
#include "render/fx_ps2_blur.h"
#include "render/fx_resize.h"
#include "render/hidden_gl_context.h"
#include "render/render_radial_blur.h"
#include "render/render_texture_fifo.h"

namespace {

using namespace zf;

// The context is created on the first call and shared by every benchmark after it. Each benchmark
// calls this before it builds a Picture, whose constructor already issues GL commands.
HiddenGlContext& gl()
{
    static HiddenGlContext context;
    return context;
}

// A render operator holding one picture of a size, with depth: the effects' input.
class Picture : public RenderOperator {
public:
    // The clear is the whole drawing: it fills colour and depth while the target is bound, and
    // resolve has to follow it so that it works on the finished picture.
    explicit Picture(Vector2i size) : texture_(size, 1, true), size_(size)
    {
        texture_.bind();
        glClearColor(0.3f, 0.5f, 0.7f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        texture_.resolve();
    }
    int getTypeId() const override { return 995; }
    // The texture names belong to texture_, so a Picture has to outlive the effect reading them.
    // The benchmarks declare it first, and locals are destroyed in reverse order.
    GLuint getTexture() override { return texture_.colorTexture; }
    GLuint getDepthTexture() override { return texture_.depthTexture; }
    Vector2i getSize() override { return size_; }

private:
    RenderTexture texture_;
    Vector2i size_;
};

// Looks the parameter up by its text, one by one. An unknown name throws logic_error and a wrong P
// throws bad_cast from the reference cast, so a renamed or retyped parameter stops the run instead
// of timing a wrong setup.
template <class P>
P& param(Operator& op, const char* name)
{
    for (std::size_t i = 0; i < op.parameterCount(); ++i)
        if (std::string(op.parameterName(i)) == name)
            return dynamic_cast<P&>(*op.parameter(i));
    throw std::logic_error(name);
}

// Parameters and connections must be set before this call. The first execute and its glFinish are
// untimed, which keeps first-use work and the commands that drew the picture out of the first
// iteration.
void run(benchmark::State& state, Operator& effect)
{
    effect.execute();
    glFinish();
    for (auto _ : state) {
        effect.invalidate();
        effect.execute();
        // GL may only queue commands; without this wait an iteration could end before its drawing
        // is done, and the cost would spill into a later one.
        glFinish();
    }
}

// Relies on the argument order in ZF_SIZES: width first, then height.
Vector2i sizeOf(const benchmark::State& state) { return {int(state.range(0)), int(state.range(1))}; }

void BM_fxPS2Blur(benchmark::State& state)
{
    gl();
    Picture picture(sizeOf(state));
    fxPS2Blur blur;
    connect(picture, blur);
    param<FloatOperator>(blur, "glowFactor").setValue(1);
    // The divisor follows the picture's width, 1280 or 640, where the radial blur keeps one value
    // for both sizes.
    param<IntOperator>(blur, "stepDivisor").setValue(int(state.range(0)));
    run(state, blur);
}

// The glow at half size: down, blur, and back up.
void BM_HalfSizeGlow(benchmark::State& state)
{
    gl();
    const Vector2i size = sizeOf(state);
    Picture picture(size);
    fxResize down, up;
    fxPS2Blur blur;
    // Connection order sets the path: the picture is shrunk, the small copy blurred, and the
    // blurred copy enlarged.
    connect(picture, down);
    connect(down, blur);
    connect(blur, up);
    // 1280 x 720 becomes 640 x 360, a quarter of the pixels, and 640 x 480 becomes 320 x 240.
    param<IntOperator>(down, "targetWidth").setValue(size.x / 2);
    param<IntOperator>(down, "targetHeight").setValue(size.y / 2);
    param<FloatOperator>(blur, "glowFactor").setValue(1);
    // Half the width again, because the blur receives the shrunken picture: 640 for a 1280 wide
    // source.
    param<IntOperator>(blur, "stepDivisor").setValue(size.x / 2);
    param<IntOperator>(up, "targetWidth").setValue(size.x);
    param<IntOperator>(up, "targetHeight").setValue(size.y);
    run(state, up);
}

void BM_RenderRadialBlur(benchmark::State& state)
{
    gl();
    Picture picture(sizeOf(state));
    RenderRadialBlur blur;
    connect(picture, blur);
    param<FloatOperator>(blur, "glowFactor").setValue(1);
    param<IntOperator>(blur, "stepDivisor").setValue(40);
    param<Vector2FloatOperator>(blur, "center").set({0.5f, 0.5f});
    param<FloatOperator>(blur, "scale").setValue(1);
    run(state, blur);
}

// The effect takes two inputs, told apart by the order of the connect calls. Both pictures hold
// the same flat colour and depth, so this measures cost and not how the result looks.
void BM_DepthOfField(benchmark::State& state)
{
    gl();
    Picture sharp(sizeOf(state)), blurred(sizeOf(state));
    DepthOfField dof;
    connect(sharp, dof);
    connect(blurred, dof);
    param<FloatOperator>(dof, "focusDistance").setValue(5);
    param<FloatOperator>(dof, "focusRange").setValue(10);
    param<Vector2FloatOperator>(dof, "clipRange").set({1, 100});
    run(state, dof);
}

// No parameter is set, so the mixer runs with the values it is constructed with.
void BM_ChannelMixer(benchmark::State& state)
{
    gl();
    Picture picture(sizeOf(state));
    ChannelMixer mixer;
    connect(picture, mixer);
    run(state, mixer);
}

void BM_fxDetectEdgesSobel(benchmark::State& state)
{
    gl();
    Picture picture(sizeOf(state));
    fxDetectEdgesSobel sobel;
    connect(picture, sobel);
    // Both values stay the same at either size, so the two timings differ by the picture alone.
    param<FloatOperator>(sobel, "intensity").setValue(1);
    param<FloatOperator>(sobel, "tapDistance").setValue(0.2f);
    run(state, sobel);
}

// The shrinking step of BM_HalfSizeGlow on its own, with the same halved targets.
void BM_fxResizeToHalf(benchmark::State& state)
{
    gl();
    const Vector2i size = sizeOf(state);
    Picture picture(size);
    fxResize resize;
    connect(picture, resize);
    param<IntOperator>(resize, "targetWidth").setValue(size.x / 2);
    param<IntOperator>(resize, "targetHeight").setValue(size.y / 2);
    run(state, resize);
}

void BM_RenderTextureFIFOCapture(benchmark::State& state)
{
    gl();
    Picture picture(sizeOf(state));
    RenderTextureFIFO fifo;
    connect(picture, fifo);
    // Set before run, so the untimed first execute already works with a ring of 8.
    param<IntOperator>(fifo, "ringLength").setValue(8);
    run(state, fifo);
}

// The text begins with an arrow because it continues the BENCHMARK expression before it; each use
// registers two runs, one per size, and supplies its own semicolon.
#define ZF_SIZES ->Args({1280, 720})->Args({640, 480})->Unit(benchmark::kMillisecond)
BENCHMARK(BM_fxPS2Blur) ZF_SIZES;
BENCHMARK(BM_HalfSizeGlow) ZF_SIZES;
BENCHMARK(BM_RenderRadialBlur) ZF_SIZES;
BENCHMARK(BM_DepthOfField) ZF_SIZES;
BENCHMARK(BM_ChannelMixer) ZF_SIZES;
BENCHMARK(BM_fxDetectEdgesSobel) ZF_SIZES;
BENCHMARK(BM_fxResizeToHalf) ZF_SIZES;
BENCHMARK(BM_RenderTextureFIFOCapture) ZF_SIZES;

} // namespace

BENCHMARK_MAIN();
