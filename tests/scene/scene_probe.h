#pragma once
// Scene trees built in code around a probe: a leaf that records what the walk hands it.

#include <functional>
#include <memory>
#include <vector>

#include "graph/basic_operator.h"
#include "render/gl_fixture.h"
#include "scene/scene_operator.h"

namespace zf::test {

// Records every render call's pass and a copy of the context; `look` runs inside the call,
// where the GL state the enclosing nodes set can be read.
class Probe : public SceneOperator {
public:
    int getTypeId() const override { return 998; }
    void execute() override { clearDirty(); }
    void render(SceneRenderContext& context) override
    {
        passes.push_back(context.pass);
        seen.push_back(context);
        if (look)
            look(context);
    }

    std::vector<ScenePass> passes;
    std::vector<SceneRenderContext> seen;
    std::function<void(SceneRenderContext&)> look;

    // The context of the first draw-pass call.
    const SceneRenderContext& drawn() const
    {
        for (std::size_t i = 0; i < passes.size(); ++i)
            if (passes[i] == ScenePass::drawPass)
                return seen[i];
        throw std::logic_error("the probe was never drawn");
    }
    bool wasDrawn() const { return std::find(passes.begin(), passes.end(), ScenePass::drawPass) != passes.end(); }
};

// Operators made in a test, owned together; `add` connects inputs in order.
struct Tree {
    std::vector<std::unique_ptr<Operator>> owned;

    template <class T>
    T& make()
    {
        owned.push_back(std::make_unique<T>());
        return static_cast<T&>(*owned.back());
    }
    template <class T>
    T& add(std::initializer_list<Operator*> inputs)
    {
        T& op = make<T>();
        for (Operator* in : inputs)
            connect(*in, op);
        return op;
    }
};

inline void setVector(Operator& op, const char* name, Vector3 v) { param<Vector3FloatOperator>(op, name).set(v); }
inline void setInt(Operator& op, const char* name, int v) { param<IntOperator>(op, name).setValue(v); }
inline void setFloat(Operator& op, const char* name, float v) { param<FloatOperator>(op, name).setValue(v); }
inline void setColor(Operator& op, const char* name, std::uint32_t abgr) { param<ColorOperator>(op, name).setColor(abgr); }

// Matrix m read from GL.
inline Matrix4 glMatrix(GLenum which)
{
    Matrix4 m;
    glGetFloatv(which, m.m);
    return m;
}

} // namespace zf::test
