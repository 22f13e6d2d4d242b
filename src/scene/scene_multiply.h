#pragma once
// SceneMultiply: draws its child instanceCount times, copy k under step^k with
// step = T(stepTranslation) R(stepRotation) S(stepScale): a row, a ring or a spiral.

#include <memory>
#include <vector>

#include "graph/basic_operator.h"
#include "scene/scene_transform.h"

namespace zf {

class SceneMultiply : public SceneOperator {
public:
    SceneMultiply();
    int getTypeId() const override { return int(TypeId::SceneMultiply); }
    void execute() override;
    void render(SceneRenderContext& context) override;

    std::size_t instanceCount() const { return instances_.size(); }
    const SceneTransform& instance(std::size_t i) const { return *instances_[i]; }

private:
    void rebuildInstances(int count);

    IntOperator* instanceCount_;
    Vector3FloatOperator* stepTranslation_;
    Vector3FloatOperator* stepRotation_;
    Vector3FloatOperator* stepScale_;
    // Owned transforms sharing our child. They are never executed and the child does not
    // know them: their matrices come from rebuildInstances alone.
    std::vector<std::unique_ptr<SceneTransform>> instances_;
    // What the copies were made from: while it stays the same, a change of the child (an
    // animated transform under it) needs no new copies, they draw the child as it is.
    struct Steps {
        int count = 0;
        Vector3 translation, rotation, scale;
        bool operator==(const Steps&) const = default;
    };
    Steps madeFrom_;
};

} // namespace zf
