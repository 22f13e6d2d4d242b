#pragma once
// SetTexture: binds a render operator's texture on texture unit 0 or 1 for its child in the
// draw pass, with its wrap modes, and records in the context which vertex coordinate set
// feeds that unit. Two inputs: the child, then the render operator.

#include "graph/int_operator.h"
#include "scene/scene_operator.h"

namespace zf {

class SetTexture : public SceneOperator {
public:
    SetTexture();
    int getTypeId() const override { return int(TypeId::SetTexture); }
    void execute() override;
    void render(SceneRenderContext& context) override;

private:
    IntOperator* textureUnit_;
    IntOperator* uvSet_;
    IntOperator* wrapS_;
    IntOperator* wrapT_;
};

} // namespace zf
