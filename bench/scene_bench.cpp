// Scenes on llvmpipe at 640 x 480: three lights over a normal-mapped torus of 10 000 vertices,
// 64 copies of a cube and 2 000 dust particles, one frame each (waited for with glFinish),
// with meshes drawn from client memory and from GL buffers, and with a spot light casting a
// shadow or not;
// and the walks alone: the light pass over a tree of 50 nodes, which draws nothing. Run by
// hand, e.g. --benchmark_repetitions=5 --benchmark_report_aggregates_only=true.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "graph/demo_settings.h"
#include "project/project_loader.h"
#include "project/text_format/project_compiler.h"
#include "render/frame.h"
#include "render/hidden_gl_context.h"
#include "scene/mesh_to_scene.h"
#include "scene/scene_operator.h"
#include "scene/scene_to_render.h"

namespace {

using namespace zf;

HiddenGlContext& gl()
{
    static HiddenGlContext context;
    return context;
}

const char* const settingsNodes = "  samples: FloatOperator\n  aspect: FloatOperator\n  msLinear: FloatOperator\n"
                                  "  quality: FloatOperator\n  vertexTextures: FloatOperator\n"
                                  "  spectrum: ArrayConstant\n    size = 2048\n";
const char* const settingsSection = "settings\n  samples = samples\n  aspect = aspect\n  msLinear = msLinear\n"
                                    "  quality = quality\n  vertexTextures = vertexTextures\n  spectrum = spectrum\n";

std::unique_ptr<Project> loadScene(const std::string& graph)
{
    const std::string source = "graph\n" + std::string(settingsNodes) + graph + "\n" + settingsSection;
    const std::vector<std::uint8_t> blob = compileProject(source, "bench").blob;
    ProjectLoader loader(blob, DemoSettings{});
    loader.buildProject();
    return loader.takeProject();
}

SceneToRender& sceneRoot(Project& project)
{
    for (const auto& op : project.operators)
        if (auto* root = dynamic_cast<SceneToRender*>(op.get()))
            return *root;
    throw std::logic_error("no SceneToRender");
}

const char* const light = "        PointLight\n"
                          "          diffuseColor = #ffffffff\n"
                          "          specularColor = #ffffffff\n"
                          "          intensity = (1, 1, 1)\n"
                          "          attenuation = (1, 0, 0)\n"
                          "          lightOn = 1\n";

// A spot light over the scene: with castShadow 1 it draws a 1024 x 1024 shadow map a frame.
std::string spotLight(int castShadow)
{
    return "        SceneTransform\n"
           "          translation = (0, 6, 2)\n"
           "          SpotLight\n"
           "            direction = (0, -3, -1)\n"
           "            cutoff = 45\n"
           "            castShadow = " + std::to_string(castShadow) + "\n"
           "            shadowMapSize = 1024\n"
           "            nearPlane = 1\n"
           "            farPlane = 30\n";
}

// The busy scene; `shadow` -1 lights it with three point lights, 0 and 1 replace the first
// by a spot light without and with a shadow.
std::string busyScene(int shadow = -1)
{
    std::string s = "  view: SceneToRender\n"
                    "    Camera\n"
                    "      eye = (0, 2, 9)\n"
                    "      fieldOfView = 45\n"
                    "      zoom = (1, 1)\n"
                    "      aspect = 1.3333\n"
                    "      clearMask = 3\n"
                    "      nearPlane = 0.5\n"
                    "      farPlane = 100\n"
                    "      SceneAdd\n";
    s += shadow < 0 ? std::string(light) : spotLight(shadow);
    s += light;
    s += light;
    s += "        Fog\n"
         "          fogMode = 9729\n"
         "          fogStart = 50\n"
         "          fogEnd = 100\n"
         "          SceneNormalMapper\n"
         "            parallaxScale = 0.04\n"
         "            MeshToScene\n"
         "              MeshCalcTBNSpace\n"
         "                Torus\n"
         "                  segments = (50, 50)\n"
         "                  radii = (2, 0.7)\n"
         "                  sweep = (-360, 360)\n"
         "            BitmapToRender\n"
         "              magFilter = 9729\n"
         "              PerlinNoise\n"
         "                octaves = 4\n"
         "                persistence = 128\n"
         "                highColor = #ffffffff\n"
         "            BitmapToRender\n"
         "              magFilter = 9729\n"
         "              NormalMap\n"
         "                strength = 40\n"
         "                PerlinNoise\n"
         "                  octaves = 4\n"
         "                  persistence = 128\n"
         "                  highColor = #ffffffff\n"
         "        SceneMultiply\n"
         "          instanceCount = 64\n"
         "          stepTranslation = (0.4, 0, 0)\n"
         "          stepRotation = (0, 0.0982, 0)\n"
         "          stepScale = (1, 1, 1)\n"
         "          MeshToScene\n"
         "            Cube\n"
         "              segments = (2, 2, 2)\n"
         "              size = (0.2, 0.2, 0.2)\n"
         "        SceneDustParticles\n"
         "          particleCount = 2000\n"
         "          seed = 3\n"
         "          gridSize = 10\n"
         "          sizeRange = (0.05, 0.1)\n"
         "          focusRange = 5\n"
         "          textureCells = (1, 1)\n"
         "          waveThickness = 1\n"
         "          BitmapToRender\n"
         "            magFilter = 9729\n"
         "            Radial\n"
         "              center = (128, 128)\n"
         "              radius = 128\n"
         "              innerColor = #ffffffff\n"
         "              curve = #80808080\n";
    return s;
}

// One frame of the scene `source` at 640 x 480 per iteration, waited for.
void drawFrames(benchmark::State& state, const std::string& source)
{
    const auto project = loadScene(source);
    SceneToRender& root = sceneRoot(*project);
    OffscreenFramebuffer screen({640, 480});
    glViewport(0, 0, 640, 480);
    setInitialFrameState();
    for (auto _ : state) {
        root.drawToScreen();
        glFinish();
    }
}

// buffers 0: every mesh copied from client memory at every draw (as before meshes kept GL
// buffers); 1: drawn from the buffer uploaded once. CPU time is the main thread's.
void BM_SceneFrame(benchmark::State& state)
{
    gl();
    RenderContext::current().meshVertexBuffers = state.range(0) != 0;
    drawFrames(state, busyScene());
    RenderContext::current().meshVertexBuffers = true;
}
BENCHMARK(BM_SceneFrame)->ArgName("buffers")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same frame with its first light a spot light, casting no shadow (0) or one (1): the
// difference is what one shadow-casting light costs.
void BM_SceneFrameWithSpotLight(benchmark::State& state)
{
    gl();
    drawFrames(state, busyScene(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_SceneFrameWithSpotLight)->ArgName("shadow")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 50 nodes: a camera, then 16 groups of a transform over a material over a mesh, and a light.
std::string fiftyNodes()
{
    std::string s = "  view: SceneToRender\n    Camera\n      eye = (0, 0, 5)\n      fieldOfView = 45\n"
                    "      zoom = (1, 1)\n      aspect = 1\n      nearPlane = 1\n      farPlane = 10\n      SceneAdd\n";
    s += light;
    for (int i = 0; i < 15; ++i)
        s += "        SceneTransform\n          scale = (1, 1, 1)\n          Material\n            MeshToScene\n"
             "              box" + std::to_string(i) + ": Cube\n                segments = (2, 2, 2)\n";
    return s;
}

void BM_SceneLightWalkOf50Nodes(benchmark::State& state)
{
    gl();
    const auto project = loadScene(fiftyNodes());
    SceneOperator& scene = *sceneRoot(*project).input<SceneOperator>(0);
    for (auto _ : state) {
        SceneRenderContext context;
        context.pass = ScenePass::lightPass;
        scene.render(context);
        benchmark::DoNotOptimize(context.lightCount);
        for (int i = 0; i < maxSceneLights; ++i)
            glDisable(static_cast<GLenum>(GL_LIGHT0 + i));
    }
}
BENCHMARK(BM_SceneLightWalkOf50Nodes)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
