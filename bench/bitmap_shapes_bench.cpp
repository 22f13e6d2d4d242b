// The shape generators and Text at 512 x 512, the default texture size: the plain versions
// against the fast ones on one thread and on two, with typical parameters, each shape on its
// own (over transparent black) and laid over an input picture. Canvas, CanvasSize and Rect
// without an input only copy and fill memory and always run on one thread.
//
// Run by hand, e.g.: bitmap_shapes_bench --benchmark_repetitions=9 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <random>

#include "../tests/bitmap/oracle/canvas.h"
#include "../tests/bitmap/oracle/canvas_size.h"
#include "../tests/bitmap/oracle/gradient.h"
#include "../tests/bitmap/oracle/radial.h"
#include "../tests/bitmap/oracle/rect.h"
#include "bitmap/canvas.h"
#include "bitmap/font_rasterizer.h"
#include "bitmap/parallel.h"

namespace {

using namespace zf;

// Times drawing functions that all go through run: it sets the thread count, allocates the output,
// chooses the picture underneath and times a small lambda that adapts one drawing function to a
// common signature. Names with oracle:: are the plain versions and the unqualified ones the fast
// versions, so losing the prefix would time the fast code against itself. Source pictures are
// random bytes from fixed seeds, made once and shared by later benchmarks. The registrations at
// the end must give two arguments each, because run reads both.
PixelImage noise(int w, int h, unsigned seed)
{
    std::mt19937 rng(seed);
    PixelImage image(w, h);
    for (std::size_t i = 0; i < image.pixelCount(); ++i)
        for (int c = 0; c < 4; ++c)
            image.pixels()[i][c] = static_cast<std::uint8_t>(rng() & 255);
    return image;
}

// The static is built on the first call and then shared. run makes that call before its loop, so
// building the picture is never timed, and the const reference keeps a shape from drawing into it.
const PixelImage& underPicture()
{
    static const PixelImage picture = noise(512, 512, 1);
    return picture;
}

// Argument 0: the number of threads (the plain versions use one); argument 1: 1 to lay the
// shape over the input picture.
template <class Draw>
void run(benchmark::State& state, Draw draw)
{
    setWorkerThreads(static_cast<int>(state.range(0)));
    // One output image serves all iterations and is not cleared between them, so a draw starts on
    // what the previous one left.
    PixelImage out(512, 512);
    // The null pointer stands for no input picture, so the drawing functions that take under must
    // accept it.
    const PixelImage* under = state.range(1) ? &underPicture() : nullptr;
    for (auto _ : state) {
        draw(under, out);
        // Makes the pointer count as used, so the compiler has less freedom to drop drawing whose
        // result nobody reads.
        benchmark::DoNotOptimize(out.pixels());
    }
    // Keeps the count chosen for this benchmark from carrying over to the next.
    setWorkerThreads(0);
}

// Shared by the two radial and the two gradient shapes, where it stands between the two end
// colours. Its channels differ, so red, green and blue cannot share one result.
const Rgba8 curve{128, 96, 160, 128};
// An alpha of 180 is partial, so with an input picture both the shape and what lies below matter.
const RectShape rect{{40, 60}, {150, 100}, Rgba8{200, 120, 40, 180}};
const RadialShape radial{0, {128, 128}, 200, Rgba8{255, 240, 200, 255}, curve, Rgba8{20, 0, 60, 0}};
// Has the same three colours as radial, so a difference in time comes from the first number, the
// centre or the 48 that replaces 200.
const RadialShape radialRepeat{3, {100, 140}, 48, Rgba8{255, 240, 200, 255}, curve, Rgba8{20, 0, 60, 0}};
const GradientShape gradient{2, {0, 0}, {256, 256}, Rgba8{255, 0, 0, 255}, curve, Rgba8{0, 0, 255, 128}};
// Here too the colours match those of gradient; only the first number and the two pairs change.
const GradientShape gradientRepeat{3, {100, 100}, {140, 110}, Rgba8{255, 0, 0, 255}, curve, Rgba8{0, 0, 255, 128}};
// The third number separates this layout from centred: 1 here, 0 there.
const CanvasLayout tiled{1, 1, 1, Rgba8{}};
const CanvasLayout centred{1, 1, 0, Rgba8{9, 9, 9, 255}};

void BM_CanvasPlain(benchmark::State& s) { run(s, [](const PixelImage*, PixelImage& o) { oracle::fillCanvas(Rgba8{1, 2, 3, 4}, o); }); }
void BM_CanvasFast(benchmark::State& s) { run(s, [](const PixelImage*, PixelImage& o) { fillCanvas(Rgba8{1, 2, 3, 4}, o); }); }

// Since 512 / 128 = 4, the output holds exactly 4 by 4 whole tiles. The lambdas call this inside
// the timed loop: the first call builds the picture, later ones only return it.
const PixelImage& tileSource()
{
    static const PixelImage source = noise(128, 128, 2);
    return source;
}
// Against the 512 x 512 output this is 212 columns too narrow and 188 rows too tall, so one axis
// has space to fill and the other has rows to cut.
const PixelImage& padSource()
{
    static const PixelImage source = noise(300, 700, 3);
    return source;
}
void BM_CanvasSizeTilePlain(benchmark::State& s)
{
    run(s, [](const PixelImage*, PixelImage& o) { oracle::layOutCanvas(tiled, tileSource(), o); });
}
void BM_CanvasSizeTileFast(benchmark::State& s)
{
    run(s, [](const PixelImage*, PixelImage& o) { layOutCanvas(tiled, tileSource(), o); });
}
void BM_CanvasSizePadPlain(benchmark::State& s)
{
    run(s, [](const PixelImage*, PixelImage& o) { oracle::layOutCanvas(centred, padSource(), o); });
}
void BM_CanvasSizePadFast(benchmark::State& s)
{
    run(s, [](const PixelImage*, PixelImage& o) { layOutCanvas(centred, padSource(), o); });
}

// The lambdas here need no capture, because the shapes are constants at namespace scope.
void BM_RectPlain(benchmark::State& s) { run(s, [](const PixelImage* u, PixelImage& o) { oracle::drawRect(rect, u, o); }); }
void BM_RectFast(benchmark::State& s) { run(s, [](const PixelImage* u, PixelImage& o) { drawRect(rect, u, o); }); }

void BM_RadialPlain(benchmark::State& s) { run(s, [](const PixelImage* u, PixelImage& o) { oracle::drawRadial(radial, u, o); }); }
void BM_RadialFast(benchmark::State& s) { run(s, [](const PixelImage* u, PixelImage& o) { drawRadial(radial, u, o); }); }
void BM_RadialRepeatPlain(benchmark::State& s)
{
    run(s, [](const PixelImage* u, PixelImage& o) { oracle::drawRadial(radialRepeat, u, o); });
}
void BM_RadialRepeatFast(benchmark::State& s)
{
    run(s, [](const PixelImage* u, PixelImage& o) { drawRadial(radialRepeat, u, o); });
}

void BM_GradientPlain(benchmark::State& s)
{
    run(s, [](const PixelImage* u, PixelImage& o) { oracle::drawGradient(gradient, u, o); });
}
void BM_GradientFast(benchmark::State& s) { run(s, [](const PixelImage* u, PixelImage& o) { drawGradient(gradient, u, o); }); }
void BM_GradientRepeatPlain(benchmark::State& s)
{
    run(s, [](const PixelImage* u, PixelImage& o) { oracle::drawGradient(gradientRepeat, u, o); });
}
void BM_GradientRepeatFast(benchmark::State& s)
{
    run(s, [](const PixelImage* u, PixelImage& o) { drawGradient(gradientRepeat, u, o); });
}

// Text has no plain twin; this shows what one title costs.
void BM_Text(benchmark::State& s)
{
    // Twenty characters, converted once outside the timing. The lambda captures them by reference,
    // and the copy into textRun is made again in each iteration and so is timed.
    const std::u32string chars = U"Quarn::4::Zentrofalk";
    run(s, [&](const PixelImage*, PixelImage& o) {
        TextRun textRun;
        textRun.chars = chars;
        textRun.family = "Arial";
        textRun.emPoints = 32.0f;
        textRun.renderingHint = 3;
        textRun.x = 20;
        textRun.y = 200;
        textRun.colour = Rgba8{255, 255, 255, 255};
        drawText(o, textRun);
    });
}

// The leading 1 is there because run reads it as the thread count; the two cases are without and
// with the input picture.
void plainArgs(benchmark::internal::Benchmark* b) { b->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMicrosecond); }
// All four combinations of one or two threads with and without the input picture.
void fastArgs(benchmark::internal::Benchmark* b)
{
    b->Args({1, 0})->Args({2, 0})->Args({1, 1})->Args({2, 1})->Unit(benchmark::kMicrosecond);
}
// Leaves out {2, 0}: without an input a rectangle runs on one thread anyway, so that case would
// repeat {1, 0}.
void rectArgs(benchmark::internal::Benchmark* b) { b->Args({1, 0})->Args({1, 1})->Args({2, 1})->Unit(benchmark::kMicrosecond); }

} // namespace

// The canvas lambdas ignore the picture underneath, so a second argument of 1 would measure the
// same work again.
BENCHMARK(BM_CanvasPlain)->Args({1, 0})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CanvasFast)->Args({1, 0})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CanvasSizeTilePlain)->Args({1, 0})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CanvasSizeTileFast)->Args({1, 0})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CanvasSizePadPlain)->Args({1, 0})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CanvasSizePadFast)->Args({1, 0})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RectPlain)->Apply(plainArgs);
// Takes rectArgs, not fastArgs like the other fast shapes.
BENCHMARK(BM_RectFast)->Apply(rectArgs);
BENCHMARK(BM_RadialPlain)->Apply(plainArgs);
BENCHMARK(BM_RadialFast)->Apply(fastArgs);
BENCHMARK(BM_RadialRepeatPlain)->Apply(plainArgs);
BENCHMARK(BM_RadialRepeatFast)->Apply(fastArgs);
BENCHMARK(BM_GradientPlain)->Apply(plainArgs);
BENCHMARK(BM_GradientFast)->Apply(fastArgs);
BENCHMARK(BM_GradientRepeatPlain)->Apply(plainArgs);
BENCHMARK(BM_GradientRepeatFast)->Apply(fastArgs);
// One thread and no picture underneath, as the lambda passes only the output image to drawText.
BENCHMARK(BM_Text)->Args({1, 0})->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
