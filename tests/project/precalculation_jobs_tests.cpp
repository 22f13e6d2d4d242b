// Precalculation with the bitmaps, meshes and splines computed on the scheduler gives the
// same graph as the roots pulling everything on the main thread.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bitmap/bitmap_operator.h"
#include "graph/task_scheduler.h"
#include "graph/type_ids.h"
#include "mesh/mesh_operator.h"
#include "project/builtin_project.h"
#include "project/precalculation_jobs.h"
#include "project/project_loader.h"
#include "project/text_format/project_compiler.h"
#include "render/hidden_gl_context.h"
#include "spline/spline_operator.h"

namespace zf {
namespace {

std::unique_ptr<Project> precalculated(std::span<const std::uint8_t> blob, bool parallel)
{
    ProjectLoader loader(blob, DemoSettings{});
    loader.setParallelPrecalculation(parallel);
    loader.buildProject();
    return loader.takeProject();
}

std::string bytesOf(const void* data, std::size_t size)
{
    return std::string(static_cast<const char*>(data), size);
}

// What an operator holds after precalculation: its change counter, its dirty flag and, for
// the three CPU families, its result byte for byte (a spline sampled at 65 points).
std::string stateOf(Operator& op)
{
    std::string state = std::to_string(op.getChangeCounter()) + (op.isDirty() ? " dirty " : " clean ");
    if (BitmapOperator* bitmap = asBitmapOperator(&op)) {
        const PixelImage& image = bitmap->getImage();
        state += std::to_string(image.width()) + "x" + std::to_string(image.height()) +
                 bytesOf(image.pixels(), image.pixelCount() * sizeof(Rgba8));
    } else if (MeshOperator* mesh = asMeshOperator(&op)) {
        const Mesh& m = mesh->mesh();
        for (int count : {m.pointCount, m.lineCount, m.triangleCount, m.quadCount})
            state += std::to_string(count) + " ";
        state += bytesOf(m.vertices.data(), m.vertices.size() * sizeof(MeshVertex));
    } else if (SplineOperator* spline = asSpline(&op)) {
        for (int i = 0; i <= 64; ++i) {
            const Vector3 p = spline->evaluate(static_cast<float>(i) / 64);
            state += bytesOf(&p, sizeof p);
        }
    }
    return state;
}

// Compares two loads of one blob operator by operator, naming the first that differs.
void expectSameGraph(Project& sequential, Project& parallel)
{
    ASSERT_EQ(sequential.operators.size(), parallel.operators.size());
    int results = 0;
    for (std::size_t i = 0; i < sequential.operators.size(); ++i) {
        Operator& a = *sequential.operators[i];
        Operator& b = *parallel.operators[i];
        const std::string sa = stateOf(a);
        ASSERT_TRUE(sa == stateOf(b)) << "operator " << i << " (" << findType(a.getTypeId())->name
                                      << ") differs after parallel precalculation";
        results += asBitmapOperator(&a) || asMeshOperator(&a) || asSpline(&a);
    }
    EXPECT_GT(results, 0) << "nothing was compared";
}

TEST(PrecalculationJobsTest, ProductionIsTheSameAsComputedRootByRoot)
{
    const HiddenGlContext gl; // render operators draw while they precalculate
    setWorkerThreads(2);
    std::unique_ptr<Project> sequential = precalculated(builtinProjectBlob(), false);
    std::unique_ptr<Project> parallel = precalculated(builtinProjectBlob(), true);
    setWorkerThreads(0);
    expectSameGraph(*sequential, *parallel);

    // And most of its CPU work was done as jobs: every bitmap, mesh and spline but those
    // reading a follower.
    ProjectLoader loader(builtinProjectBlob(), DemoSettings{});
    loader.buildProject(false);
    loader.project().context->setTime(0.0f);
    std::size_t cpuOperators = 0;
    for (const auto& op : loader.project().operators)
        cpuOperators += asBitmapOperator(op.get()) || asMeshOperator(op.get()) || asSpline(op.get());
    const std::size_t jobs = PrecalculationJobs(loader.project().roots).jobCount();
    EXPECT_GE(jobs * 10, cpuOperators * 9) << jobs << " jobs of " << cpuOperators << " CPU operators";
}

std::vector<std::uint8_t> compiled(const std::string& source)
{
    return compileProject(source, "test.zfp").blob;
}

TEST(PrecalculationJobsTest, TextureChainIsTheSameOnOneThreadAndOnTwo)
{
    std::ifstream in(ZF_PROJECTS_DIR "/texture_chain.zfp", std::ios::binary);
    const std::vector<std::uint8_t> blob =
        compiled(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    const HiddenGlContext gl;
    std::unique_ptr<Project> sequential = precalculated(blob, false);
    for (int threads : {1, 2}) {
        setWorkerThreads(threads);
        std::unique_ptr<Project> parallel = precalculated(blob, true);
        setWorkerThreads(0);
        expectSameGraph(*sequential, *parallel);
    }
}

// The jobs found under the roots of a project source, after the values they read.
std::size_t jobsIn(const std::string& source)
{
    const std::vector<std::uint8_t> blob = compiled(source);
    ProjectLoader loader(blob, DemoSettings{});
    loader.buildProject(false);
    Project& project = loader.project();
    project.context->setTime(0.0f);
    return PrecalculationJobs(project.roots).jobCount();
}

TEST(PrecalculationJobsTest, BitmapsReadingAStatefulValueStayOnTheMainThread)
{
    const std::string follower = "graph\n"
                                 "  follower: MathInterpolator\n"
                                 "  Blur\n"
                                 "    radius = link follower\n"
                                 "    Canvas\n"
                                 "      width = 64\n"
                                 "      height = 64\n";
    // The canvas is a job; the blur reads a follower, whose state depends on when it runs.
    EXPECT_EQ(jobsIn(follower), 1u);

    const std::string plain = "graph\n"
                              "  level: FloatOperator\n"
                              "    value = 3\n"
                              "  Blur\n"
                              "    radius = link level\n"
                              "    Canvas\n"
                              "      width = 64\n"
                              "      height = 64\n";
    EXPECT_EQ(jobsIn(plain), 2u);
}

} // namespace
} // namespace zf
