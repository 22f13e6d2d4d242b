#pragma once
// ZBuffer: depth testing and depth writes for its child in the draw pass.

#include "graph/int_operator.h"
#include "scene/scene_operator.h"

namespace zf {

class ZBuffer : public SceneOperator {
public:
    ZBuffer();
    int getTypeId() const override { return int(TypeId::ZBuffer); }
    void execute() override;
    void render(SceneRenderContext& context) override;

private:
    void apply();

    IntOperator* depthMode_;
    IntOperator* depthFunc_;
};

} // namespace zf
