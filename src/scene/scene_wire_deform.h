#pragma once
// SceneWireDeform: bends its child along a spline, like a wire threaded through the mesh. One
// object axis (the map axis) runs along the spline's parameter; each vertex moves into the
// spline's frame at its parameter, its cross-section scaled and twisted on the way, and is
// lit per vertex by GL lights 0 and 1. All of that runs in a vertex program; the CPU only
// samples the path (and the optional profile) into a small float texture when they change.
// Inputs: the child, the path spline, optionally the profile spline.

#include <array>
#include <vector>

#include "graph/basic_operator.h"
#include "render/gl_handles.h"
#include "render/gl_program.h"
#include "scene/scene_operator.h"

namespace zf {

class SplineOperator;

// Maps an object position p to (X.p, Y.p, Z.p) with X = normalize(mapAxis x upAxis),
// Y = mapAxis, Z = X x mapAxis: the map axis becomes y.
Matrix4 mapAxisToObject(const Vector3& mapAxis, const Vector3& upAxis);

struct WireSampling {
    int resolution;   // rows
    Vector2 range;    // first and last sampled parameter
    float tangentDelta;
};

// The rows of the spline data texture, 4 texels of 3 floats each: path point, unit tangent,
// profile point (zero without a profile), zero. Row i samples i / (resolution - 1) of the
// range. Where the path stands still over tangentDelta the row keeps the tangent before it.
std::vector<float> wireDataRows(SplineOperator& path, SplineOperator* profile, const WireSampling& sampling);
// The same into `data`, whose storage is kept when the size stays (a path animated every frame).
void wireDataRows(SplineOperator& path, SplineOperator* profile, const WireSampling& sampling, std::vector<float>& data);

// Rows the texture gets: at least 2 (the sampling divides by rows - 1), at most 8192.
int wireResolution(int requested);

class SceneWireDeform : public SceneOperator {
public:
    SceneWireDeform();
    int getTypeId() const override { return int(TypeId::SceneWireDeform); }
    void execute() override;
    void render(SceneRenderContext& context) override;

    GLuint dataTexture() const { return dataTexture_; }
    GLuint program() const { return program_.program; }

private:
    void prepareDeform();
    void buildProgram(bool gloss);
    void updateDataTexture();
    void setUniforms();

    Vector3FloatOperator* mapAxis_;
    Vector3FloatOperator* upAxis_;
    FloatOperator* uStart_;
    FloatOperator* uLength_;
    IntOperator* resolution_;
    Vector2FloatOperator* splineValueRange_;
    FloatOperator* tangentDelta_;
    FloatOperator* scale_;
    FloatOperator* deltaScale_;
    FloatOperator* rotation_;
    FloatOperator* deltaRotation_;
    FloatOperator* deltaOrigin_;
    IntOperator* useGlossMap_;

    // The parameters as the last update read them, angles in radians.
    struct Settings {
        Vector3 upAxis;
        float uStart = 0, uLength = 0;
        int resolution = 2;
        Vector2 range;
        float scale = 0, deltaScale = 0, rotation = 0, deltaRotation = 0, deltaOrigin = 0;
    } settings_;
    Matrix4 mapAxisTObject_ = identity();
    // Change counters of what the data texture was built from: path, profile (-1 without
    // one), resolution, range, tangent delta.
    std::array<int, 5> builtFrom_{-1, -1, -1, -1, -1};
    ShaderProgram program_;
    bool programGloss_ = false;
    GlTexture dataTexture_;
    int dataRows_ = 0;        // rows of dataTexture_
    std::vector<float> rows_; // its contents, kept for the next update
};

} // namespace zf
