/*
 * Bends a child along a spline with a vertex program that reads path samples from a small float
 * texture. Outside the light pass, render first calls execute, which on a dirty node copies the
 * parameters into settings_, rebuilds the program if the gloss choice changed and refills the
 * texture if one of its sources changed. The program and the texture must agree on row count and
 * range, so both take them from settings_. The uniforms are set again on each such walk, just
 * before the child is drawn.
 */
#include "scene/scene_wire_deform.h"

#include <algorithm>
#include <cmath>

#include "scene/scene_programs.h"
#include "spline/spline_operator.h"

namespace zf {

namespace {

// Unit 2, because the program's colour map is read from unit 0 and its gloss map from unit 1.
constexpr int dataTextureUnit = 2;
constexpr float degreesToRadians = 3.1416f / 180.0f;

// Turns down a zero step, where the path stands still, and one with NaN or infinite parts; neither
// has a direction to normalize.
bool isUsableTangent(const Vector3& v) { return std::isfinite(length(v)) && length(v) > 0; }

} // namespace

// Builds the frame with its axes as columns, then inverts it, so that the axes become rows and a
// product with a point gives the three dot products. With mapAxis (0, 0, 1) and upAxis (0, 1, 0),
// X is (-1, 0, 0) and Z is (0, 1, 0), so the object point (0, 0, 5) maps to (0, 5, 0). The two
// axes must not be parallel: their cross product would be zero and X would have no direction.
Matrix4 mapAxisToObject(const Vector3& mapAxis, const Vector3& upAxis)
{
    Vector3 x = cross(mapAxis, upAxis);
    normalizeInPlace(x);
    const Vector3 y = mapAxis;
    const Vector3 z = cross(x, mapAxis);
    Matrix4 m = identity();
    const Vector3 columns[3] = {x, y, z};
    for (int c = 0; c < 3; ++c) {
        m.m[4 * c + 0] = columns[c].x;
        m.m[4 * c + 1] = columns[c].y;
        m.m[4 * c + 2] = columns[c].z;
    }
    rigidInverseInPlace(m);
    return m;
}

// A request of 1 gives 2, and one of 10000 gives 8192.
int wireResolution(int requested) { return std::clamp(requested, 2, 8192); }

std::vector<float> wireDataRows(SplineOperator& path, SplineOperator* profile, const WireSampling& sampling)
{
    std::vector<float> data;
    wireDataRows(path, profile, sampling, data);
    return data;
}

void wireDataRows(SplineOperator& path, SplineOperator* profile, const WireSampling& sampling, std::vector<float>& data)
{
    const int rows = wireResolution(sampling.resolution);
    // Zeroing the whole buffer leaves floats 9 to 11 of a row at 0, since the loop writes only
    // floats 0 to 8.
    data.assign(static_cast<std::size_t>(rows) * 12, 0.0f);
    Vector3 lastTangent{0, 1, 0}; // for a path that stands still from its very start
    bool haveTangent = false;
    for (int i = 0; i < rows; ++i) {
        // With 4 rows over the range 0.2 to 0.8, row 1 samples 1 / 3 x 0.6 + 0.2 = 0.4 and row 3
        // the end, 0.8.
        const float t = static_cast<float>(i) / static_cast<float>(rows - 1) * (sampling.range.y - sampling.range.x) +
                        sampling.range.x;
        const Vector3 p = path.evaluate(t);
        // A forward difference, so the last row looks beyond the range: with the default range and
        // step it evaluates the path at 1.01.
        Vector3 tangent = path.evaluate(sampling.tangentDelta + t) - p;
        if (isUsableTangent(tangent)) {
            normalizeInPlace(tangent);
            // Those rows already hold the (0, 1, 0) fallback, which is overwritten here;
            // haveTangent limits this to the first usable row.
            if (!haveTangent) // rows before the first usable tangent take it
                for (int before = 0; before < i; ++before)
                    std::copy_n(&tangent.x, 3, &data[static_cast<std::size_t>(before) * 12 + 3]);
            lastTangent = tangent;
            haveTangent = true;
        } else {
            tangent = lastTangent;
        }
        const Vector3 q = profile ? profile->evaluate(t) : Vector3{};
        float* row = &data[static_cast<std::size_t>(i) * 12];
        std::copy_n(&p.x, 3, row);
        std::copy_n(&tangent.x, 3, row + 3);
        std::copy_n(&q.x, 3, row + 6);
    }
}

SceneWireDeform::SceneWireDeform()
{
    mapAxis_ = addParameter<Vector3FloatOperator>("mapAxis", "object axis laid along the path", {0, 0, 1});
    upAxis_ = addParameter<Vector3FloatOperator>("upAxis", "reference up of the path's frame (not along the path)", {0, 1, 0});
    uStart_ = addParameter<FloatOperator>("uStart", "path parameter at map-axis coordinate 0");
    uLength_ = addParameter<FloatOperator>("uLength", "path parameter per unit along the map axis", {1});
    resolution_ = addParameter<IntOperator>("resolution", "samples of the path (rows), at least 2", {64});
    splineValueRange_ = addParameter<Vector2FloatOperator>("splineValueRange", "first and last path parameter sampled", {0, 1});
    tangentDelta_ = addParameter<FloatOperator>("tangentDelta", "parameter step for the tangent", {0.01});
    scale_ = addParameter<FloatOperator>("scale", "cross-section scale", {1});
    deltaScale_ = addParameter<FloatOperator>("deltaScale", "change of the scale per unit of parameter");
    rotation_ = addParameter<FloatOperator>("rotation", "twist in degrees");
    deltaRotation_ = addParameter<FloatOperator>("deltaRotation", "change of the twist in degrees per unit of parameter");
    deltaOrigin_ = addParameter<FloatOperator>("deltaOrigin", "parameter where scale and rotation take their base values");
    useGlossMap_ = addParameter<IntOperator>("useGlossMap", "1: a gloss map on unit 1 scales the highlights");
}

void SceneWireDeform::execute()
{
    // render calls this on each walk outside the light pass, so a clean node has to return at
    // once.
    if (!isDirty())
        return;
    clearDirty();
    if (inputs.size() == 2 || inputs.size() == 3)
        prepareDeform();
}

// The order matters: settings_ is filled first, because the axis matrix takes its up axis from it
// and the data texture its row count and range. Only the child is executed here; updateDataTexture
// sees to the splines.
void SceneWireDeform::prepareDeform()
{
    if (inputs[0]->isDirty())
        executeOperator(*inputs[0]);
    settings_ = {upAxis_->get(),
                 uStart_->getValue(),
                 uLength_->getValue(),
                 wireResolution(resolution_->getValue()),
                 splineValueRange_->get(),
                 scale_->getValue(),
                 deltaScale_->getValue(),
                 rotation_->getValue() * degreesToRadians,
                 deltaRotation_->getValue() * degreesToRadians,
                 deltaOrigin_->getValue()};
    mapAxisTObject_ = mapAxisToObject(mapAxis_->get(), settings_.upAxis);
    buildProgram(useGlossMap_->getValue() != 0);
    updateDataTexture();
}

void SceneWireDeform::buildProgram(bool gloss)
{
    // The gloss choice is a #define in the shader source and not a uniform, so changing it takes a
    // new program.
    if (gloss != programGloss_)
        program_.reset(); // the shaders go with the program
    if (!program_.needsBuild())
        return;
    const char* prefix = gloss ? "#define GLOSS_MAP 1\n" : "\n";
    buildShaderProgram(program_, {{prefix, wireDeformVertexProgram}, {prefix, wireDeformFragmentProgram}, {}},
                       "SceneWireDeform");
    programGloss_ = gloss;
}

void SceneWireDeform::updateDataTexture()
{
    SplineOperator* path = asSpline(inputs[1]);
    SplineOperator* profile = inputs.size() == 3 ? asSpline(inputs[2]) : nullptr;
    if (!path)
        return;
    // Counters of just the inputs that shape the rows: a change of scale or rotation alone leaves
    // the texture as it is, since those reach the program as uniforms.
    const std::array<int, 5> sources{path->getChangeCounter(), profile ? profile->getChangeCounter() : -1,
                                     resolution_->getChangeCounter(), splineValueRange_->getChangeCounter(),
                                     tangentDelta_->getChangeCounter()};
    if (sources == builtFrom_ && dataTexture_)
        return;
    builtFrom_ = sources;
    executeOperator(*path);
    if (profile)
        executeOperator(*profile);
    wireDataRows(*path, profile, {settings_.resolution, settings_.range, tangentDelta_->getValue()}, rows_);

    // The same number of rows: the texture is kept and only its contents change.
    const bool reuse = dataTexture_ && dataRows_ == settings_.resolution;
    // Going from 64 rows to 128 takes this path, because glTexSubImage2D cannot resize a texture's
    // storage.
    if (!reuse)
        dataTexture_ = GlTexture::create();
    dataRows_ = settings_.resolution;
    const ActiveTextureUnitGuard savedUnit;
    glActiveTexture(GL_TEXTURE0 + dataTextureUnit);
    glBindTexture(GL_TEXTURE_2D, dataTexture_);
    if (reuse) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 4, settings_.resolution, GL_RGB, GL_FLOAT, rows_.data());
    } else {
        // Neighbouring texels in a row are different quantities (point, tangent, profile), which
        // linear filtering would blend. GL's default minifying filter also expects mipmaps, and
        // this texture has none.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
        // A float format, so that path points beyond 0 to 1 and negative tangent components are
        // stored unclamped.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB32F, 4, settings_.resolution, 0, GL_RGB, GL_FLOAT, rows_.data());
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Needs the program in use, as glUniform calls act on the current one, and the modelview matrix
// already as the child will be drawn with, since it is read back from GL here.
void SceneWireDeform::setUniforms()
{
    const GLuint p = program_.program;
    const auto location = [p](const char* name) { return glGetUniformLocation(p, name); };
    setUniformInt(p, "splineDataTexture2", dataTextureUnit);
    glUniformMatrix4fv(location("mapAxisTObject"), 1, GL_FALSE, mapAxisTObject_.m);
    glUniform3f(location("upAxis"), settings_.upAxis.x, settings_.upAxis.y, settings_.upAxis.z);
    setUniformFloat(p, "uStart", settings_.uStart);
    setUniformFloat(p, "uLength", settings_.uLength);
    setUniformInt(p, "resolution", settings_.resolution);
    glUniform2f(location("splineValueRange"), settings_.range.x, settings_.range.y);
    setUniformFloat(p, "scale", settings_.scale);
    setUniformFloat(p, "deltaScale", settings_.deltaScale);
    setUniformFloat(p, "rotation", settings_.rotation);
    setUniformFloat(p, "deltaRotation", settings_.deltaRotation);
    setUniformFloat(p, "deltaOrigin", settings_.deltaOrigin);
    Matrix4 cameraFromObject;
    glGetFloatv(GL_MODELVIEW_MATRIX, cameraFromObject.m);
    glUniformMatrix4fv(location("matCameraTObject"), 1, GL_FALSE, cameraFromObject.m);
    // The general inverse: under a scaled parent the modelview is not a rigid motion.
    Matrix4 objectFromCamera = identity();
    invert(cameraFromObject, objectFromCamera);
    glUniformMatrix4fv(location("matObjectTCamera"), 1, GL_FALSE, objectFromCamera.m);
    setUniformInt(p, "colorMap", 0);
    setUniformInt(p, "glossMap", 1);
}

void SceneWireDeform::render(SceneRenderContext& context)
{
    if (inputs.size() != 2 && inputs.size() != 3)
        return;
    // The child is passed on without the bend, so that lights below it are still reached.
    if (context.pass == ScenePass::lightPass) {
        renderChild(0, context);
        return;
    }
    execute();
    // Without a usable program the child is not walked at all, while a full attribute stack below
    // still has it drawn, unbent.
    if (!program_.usable())
        return;
    if (!context.stacks.pushAttributes(allAttributeGroups)) {
        reportStackFull("attribute");
        renderChild(0, context);
        return;
    }
    glUseProgram(program_.program);
    {
        const ActiveTextureUnitGuard savedUnit;
        glActiveTexture(GL_TEXTURE0 + dataTextureUnit);
        glBindTexture(GL_TEXTURE_2D, dataTexture_);
        // Done on each walk and not in execute, because the modelview matrix depends on the
        // transforms above this node and can change while the node stays clean.
        setUniforms();
        renderChild(0, context);
        // The child may have left another unit active, so the data unit is selected again before
        // it is unbound.
        glActiveTexture(GL_TEXTURE0 + dataTextureUnit);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    // GL's attribute stack does not save the current program, so the pop alone would leave this
    // one on.
    glUseProgram(0);
    context.stacks.popAttributes();
}

} // namespace zf
