// Render contexts: one is current at a time, a Scope switches for as long as it lives, and
// each keeps its own switches.

#include <gtest/gtest.h>

#include "render/gl_fixture.h"
#include "render/render_context.h"

namespace zf {
namespace {

using RenderContextTest = test::GlTest;

TEST_F(RenderContextTest, AScopeMakesAContextCurrentThenGivesThePreviousBack)
{
    RenderContext& outer = RenderContext::current();
    RenderContext other;
    EXPECT_EQ(&RenderContext::current(), &outer) << "a new context is not current until a scope says so";
    {
        const RenderContext::Scope scope(other);
        EXPECT_EQ(&RenderContext::current(), &other);
        RenderContext::current().meshVertexBuffers = false;
        RenderContext::current().reuseWithinFrame = false;
    }
    EXPECT_EQ(&RenderContext::current(), &outer);
    EXPECT_TRUE(outer.meshVertexBuffers) << "each context keeps its own switches";
    EXPECT_TRUE(outer.reuseWithinFrame);
    EXPECT_NE(other.serial(), outer.serial());
}

} // namespace
} // namespace zf
