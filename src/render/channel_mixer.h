#pragma once
// ChannelMixer: each output channel is a weighted sum of the input's four channels plus a
// constant.

#include "graph/basic_operator.h"
#include "render/gl_program.h"
#include "render/single_input_effect.h"

namespace zf {

class ChannelMixer : public SingleInputEffect {
public:
    ChannelMixer();
    int getTypeId() const override { return int(TypeId::ChannelMixer); }

private:
    void renderPass(RenderOperator& source) override;

    Vector4FloatOperator* mulR_;
    Vector4FloatOperator* mulG_;
    Vector4FloatOperator* mulB_;
    Vector4FloatOperator* mulA_;
    Vector4FloatOperator* add_;
    ShaderProgram program_;
};

} // namespace zf
