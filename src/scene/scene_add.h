#pragma once
// SceneAdd: groups any number of subtrees, rendered in input order.

#include "scene/scene_operator.h"

namespace zf {

class SceneAdd : public SceneOperator {
public:
    int getTypeId() const override { return int(TypeId::SceneAdd); }
    void render(SceneRenderContext& context) override { renderChildren(context); }
};

} // namespace zf
