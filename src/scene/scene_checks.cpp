/*
 * Walks scene trees from the root down, carrying the GL stack levels in use along the current
 * path, and gathers warnings. The counts are passed by value, so siblings do not add to each
 * other. Depth is checked on every path walked, because a shared node can lie deeper on one than
 * on another, while parameter values are checked once per node. One checker serves all the roots
 * of a call, so its visited nodes, reported depths and step budget span all their scenes.
 */
#include "scene/scene_checks.h"

#include <cmath>
#include <cstdio>
#include <set>

#include "graph/basic_operator.h"
#include "scene/camera.h"
#include "scene/draw_style.h"
#include "scene/fog.h"
#include "scene/material.h"
#include "scene/point_light.h"
#include "scene/scene_dust_particles.h"
#include "scene/scene_multiply.h"
#include "scene/scene_normal_mapper.h"
#include "scene/scene_to_render.h"
#include "scene/scene_transform.h"
#include "scene/scene_transform_uv.h"
#include "scene/scene_wire_deform.h"
#include "scene/set_texture.h"
#include "scene/z_buffer.h"
#include "spline/spline_operator.h"

namespace zf {

namespace {

// The parameter of that name, or nullptr.
template <class P>
P* parameterNamed(const Operator& op, const char* name)
{
    // The first parameter with the name decides: if it is not a P, the cast gives nullptr and the
    // search ends. The value checks use the result directly, so their names and types must match
    // what the node registers.
    for (std::size_t i = 0; i < op.parameterCount(); ++i)
        if (std::string(op.parameterName(i)) == name)
            return dynamic_cast<P*>(op.parameter(i));
    return nullptr;
}

// %g drops trailing zeros, so 0.5 reads as 0.5, where std::to_string would give 0.500000.
std::string formatNumber(float v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(v));
    return text;
}

// This list has to follow the nodes' render methods: a type that pushes attributes but is absent
// here goes uncounted, and everything below it seems one level shallower.
bool pushesAttributes(const Operator& op)
{
    return dynamic_cast<const Material*>(&op) || dynamic_cast<const DrawStyle*>(&op) || dynamic_cast<const Fog*>(&op) ||
           dynamic_cast<const ZBuffer*>(&op) || dynamic_cast<const SetTexture*>(&op) ||
           dynamic_cast<const SceneNormalMapper*>(&op) || dynamic_cast<const SceneWireDeform*>(&op) ||
           dynamic_cast<const SceneDustParticles*>(&op);
}

bool parallel(const Vector3& a, const Vector3& b)
{
    // The cross product's length is both lengths times the sine of the angle, so the limit is a
    // sine of 1e-4, about 0.006 degrees. Opposite directions count as parallel, and so does a zero
    // vector with anything.
    const double lengths = double(length(a)) * length(b);
    return lengths == 0 || length(cross(a, b)) <= 1e-4 * lengths;
}

class SceneChecker {
public:
    std::vector<SceneWarning> warnings;

    void walk(Operator& op, int attributes, int modelview, int texture)
    {
        // An input for which this gives null ends the path and costs no step.
        SceneOperator* node = asSceneOperator(&op);
        // Subtrees shared by many parents are walked once per path; a budget keeps a graph
        // built to explode that way from taking the tool with it.
        if (!node || ++steps_ > maxSteps)
            return;
        // Only a node that pushes a stack can find it full.
        const bool attribute = pushesAttributes(*node);
        const bool moves = dynamic_cast<SceneTransform*>(node) || dynamic_cast<SceneMultiply*>(node);
        const bool textureMatrix = dynamic_cast<Camera*>(node) || dynamic_cast<SceneTransformUV*>(node);
        attributes += attribute;
        modelview += moves;
        texture += textureMatrix;
        // Starting from 3 levels, the 13th nested node that pushes attributes reaches 16 and
        // passes; the 14th reaches 17 and is reported.
        if (attribute)
            checkDepth(*node, "attribute", attributes, checkedAttributeLevels);
        if (moves)
            checkDepth(*node, "modelview matrix", modelview, checkedModelviewLevels);
        if (textureMatrix)
            checkDepth(*node, "texture matrix", texture, checkedTextureLevels);
        if (visited_.insert(node).second)
            checkValues(*node);
        for (Operator* in : node->inputs)
            walk(*in, attributes, modelview, texture);
    }

private:
    void warn(const Operator& op, std::string message) { warnings.push_back({&op, std::move(message)}); }

    void checkDepth(const SceneOperator& node, const char* stack, int used, int levels)
    {
        // The key is the node with the stack's name, so a node too deep on several paths is
        // reported once per stack, with the depth of the first such path.
        if (used > levels && reportedDepth_.insert({&node, stack}).second)
            warn(node, "is nested " + std::to_string(used) + " levels deep in GL's " + stack + " stack, which holds " +
                           std::to_string(levels) + ": it will draw its subtree without its own state");
    }

    void checkValues(const SceneOperator& node)
    {
        if (dynamic_cast<const SceneDustParticles*>(&node)) {
            // Negated so that NaN is reported too. The node passes only the whole part on: 0.9
            // becomes 0, 1.9 becomes 1.
            if (!(parameterNamed<FloatOperator>(node, "gridSize")->getValue() >= 1))
                warn(node, "gridSize is below 1: the dust wraps into a cube of side 0 and is not seen");
        }
        if (dynamic_cast<const PointLight*>(&node)) {
            const Vector3 a = parameterNamed<Vector3FloatOperator>(node, "attenuation")->get();
            if (a.x == 0 && a.y == 0 && a.z == 0)
                warn(node, "attenuation is (0, 0, 0): the light's strength divides by zero");
        }
        if (dynamic_cast<const Material*>(&node)) {
            const float shininess = parameterNamed<FloatOperator>(node, "shininess")->getValue();
            if (!(shininess >= 0 && shininess <= 128))
                warn(node, "shininess " + formatNumber(shininess) +
                               " is outside 0 to 128: GL refuses it and keeps the shininess it had");
        }
        if (auto* wire = dynamic_cast<const SceneWireDeform*>(&node))
            checkWire(*wire);
    }

    void checkWire(const SceneWireDeform& wire)
    {
        const Vector3 up = parameterNamed<Vector3FloatOperator>(wire, "upAxis")->get();
        const Vector3 mapAxis = parameterNamed<Vector3FloatOperator>(wire, "mapAxis")->get();
        // Tested first because it needs no spline and spoils the whole length of the wire.
        if (parallel(mapAxis, up)) {
            warn(wire, "upAxis lies along mapAxis: the object's cross-section has no direction");
            return;
        }
        SplineOperator* path = wire.inputs.size() >= 2 ? asSpline(wire.inputs[1]) : nullptr;
        if (!path)
            return;
        const Vector2 range = parameterNamed<Vector2FloatOperator>(wire, "splineValueRange")->get();
        const float delta = parameterNamed<FloatOperator>(wire, "tangentDelta")->getValue();
        constexpr int samples = 16;
        // Dividing by 15 puts samples on both ends of the range: for (0, 1), t is 0, 0.067 and so
        // on up to 1.
        for (int i = 0; i < samples; ++i) {
            const float t = range.x + (range.y - range.x) * static_cast<float>(i) / (samples - 1);
            const Vector3 tangent = path->evaluate(t + delta) - path->evaluate(t);
            // A zero tangent is passed over, since parallel would accept it against any axis.
            if (length(tangent) > 0 && parallel(tangent, up)) {
                warn(wire, "upAxis lies along the path near parameter " + formatNumber(t) +
                               ": the cross-section has no direction there");
                return;
            }
        }
    }

    // Twenty nodes in a chain, each taking the next one twice, already make 2^20 - 1 = 1,048,575
    // steps.
    static constexpr long maxSteps = 1'000'000;
    long steps_ = 0;
    std::set<const Operator*> visited_;
    std::set<std::pair<const Operator*, std::string>> reportedDepth_;
};

} // namespace

std::vector<SceneWarning> checkScenes(const std::vector<Operator*>& operators)
{
    SceneChecker checker;
    for (Operator* op : operators) {
        auto* root = dynamic_cast<SceneToRender*>(op);
        if (!root || root->inputs.size() != 1)
            continue;
        // GL counts the matrix a stack starts with as a level, hence 1 for modelview and texture.
        checker.walk(*root->inputs[0], attributeLevelsBeforeAScene, 1, 1);
    }
    return checker.warnings;
}

} // namespace zf
