/*
 * Draws one child repeatedly through a list of SceneTransform nodes that share it, each with its
 * own matrix. execute makes the list, and only when the count or the step has changed; render
 * walks what is there, so a first execute with a positive count has to come before it.
 */
#include "scene/scene_multiply.h"

#include <algorithm>

namespace zf {

namespace {

// A count from a parameter: nothing below 0, and no more copies than a frame could draw.
constexpr int maxInstances = 1 << 16;

} // namespace

SceneMultiply::SceneMultiply()
{
    instanceCount_ = addParameter<IntOperator>("instanceCount", "copies; 0 keeps the last copies made", {1});
    stepTranslation_ = addParameter<Vector3FloatOperator>("stepTranslation", "move from one copy to the next");
    stepRotation_ = addParameter<Vector3FloatOperator>("stepRotation", "turn from one copy to the next, radians");
    stepScale_ = addParameter<Vector3FloatOperator>("stepScale", "scale from one copy to the next", {1, 1, 1});
}

void SceneMultiply::execute()
{
    clearDirty();
    if (inputs.size() != 1)
        return;
    if (inputs[0]->isDirty())
        executeOperator(*inputs[0]);
    // A negative count becomes 0 and so leaves the existing list alone.
    const int count = std::clamp(instanceCount_->getValue(), 0, maxInstances);
    // A count of 0 keeps the copies of the last non-zero count.
    if (count > 0)
        rebuildInstances(count);
}

void SceneMultiply::rebuildInstances(int count)
{
    const Steps steps{count, stepTranslation_->get(), stepRotation_->get(), stepScale_->get()};
    // The test for an empty list makes sure the first call builds, whatever madeFrom_ starts as.
    if (steps == madeFrom_ && !instances_.empty())
        return;
    madeFrom_ = steps;
    instances_.clear();
    const Vector3 stepScale = stepScale_->get();
    const Matrix4 step = compose(stepTranslation_->get(), stepRotation_->get(), stepScale);
    Matrix4 m = identity();
    for (int k = 0; k < count; ++k) {
        auto instance = std::make_unique<SceneTransform>();
        // Copy 0 keeps the identity and copy k gets the step applied k times: a step of (2, 0, 0)
        // puts the copies at x = 0, 2, 4.
        if (k > 0)
            m = multiply(m, step);
        instance->setTransformMatrix(m);
        instance->inputs.push_back(inputs[0]);
        instance->scaleParameter().set(stepScale);
        instances_.push_back(std::move(instance));
    }
}

void SceneMultiply::render(SceneRenderContext& context)
{
    if (inputs.size() != 1)
        return;
    childAt(0);
    // The parameter can differ from the count the list was built with, so the smaller one bounds
    // the loop.
    const int count = std::min(instanceCount_->getValue(), static_cast<int>(instances_.size()));
    for (int i = 0; i < count; ++i)
        instances_[static_cast<std::size_t>(i)]->renderNode(context);
}

} // namespace zf
