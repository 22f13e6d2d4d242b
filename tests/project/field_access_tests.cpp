// Constants set on a running graph through a field's place in its class's layout, as the
// studio's hand edits set them: floats, integer vectors and colours, with what depends on
// them invalidated; fields that hold no such constant are left alone.

#include <gtest/gtest.h>

#include "graph/basic_operator.h"
#include "graph/demo_settings.h"
#include "graph/field_access.h"
#include "graph/float_operator.h"
#include "project/project_loader.h"
#include "project/text_format/class_layouts.h"
#include "project/text_format/project_compiler.h"

namespace zf {
namespace {

class FieldAccessTest : public ::testing::Test {
protected:
    FieldAccessTest()
    {
        const CompiledProject compiled = compileProject("graph\n"
                                                        "  f: FloatOperator\n"
                                                        "    value = 1\n"
                                                        "  s: Sum\n"
                                                        "    range = (0, 4)\n"
                                                        "  c: Canvas\n"
                                                        "    width = 8\n"
                                                        "    color = #ff000080\n",
                                                        "t.zfp");
        ProjectLoader loader(compiled.blob, DemoSettings{});
        loader.buildProject(false);
        project = loader.takeProject();
    }
    static std::size_t field(Operator* op, const char* name)
    {
        return static_cast<std::size_t>(OperatorCatalog::standard().layout(op->getTypeId())->findField(name));
    }
    std::unique_ptr<Project> project;
};

TEST_F(FieldAccessTest, SetsEachKindOfConstant)
{
    Operator* f = project->items[1];
    Operator* s = project->items[2];
    Operator* c = project->items[3];
    const std::int32_t half = 512; // 0.5 in 1/1024 steps
    EXPECT_TRUE(setFieldConstant(*f, field(f, "value"), std::vector<std::int32_t>{half}));
    EXPECT_EQ(static_cast<FloatOperator*>(f)->getValue(), 0.5f);
    EXPECT_TRUE(setFieldConstant(*s, field(s, "range"), std::vector<std::int32_t>{2, 9}));
    auto* range = static_cast<Vector2IntOperator*>(s->parameter(0));
    EXPECT_EQ(range->get().x, 2);
    EXPECT_EQ(range->get().y, 9);
    c->clearDirty();
    EXPECT_TRUE(setFieldConstant(*c, field(c, "color"), std::vector<std::int32_t>{1, 2, 3, 4}));
    const std::array<std::uint8_t, 4> rgba = static_cast<ColorOperator*>(c->parameter(0))->getColor(); // its one parameter
    EXPECT_EQ(rgba, (std::array<std::uint8_t, 4>{1, 2, 3, 4}));
    EXPECT_TRUE(c->isDirty()); // the canvas draws again
}

TEST_F(FieldAccessTest, LeavesAloneWhatIsNoSuchConstant)
{
    Operator* s = project->items[2];
    Operator* c = project->items[3];
    EXPECT_FALSE(setFieldConstant(*s, field(s, "range"), std::vector<std::int32_t>{1}));
    EXPECT_FALSE(setFieldConstant(*c, field(c, "width"), std::vector<std::int32_t>{16})); // stored, not a parameter
    EXPECT_FALSE(setFieldConstant(*c, 99, std::vector<std::int32_t>{0}));
    EXPECT_EQ(static_cast<Vector2IntOperator*>(s->parameter(0))->get().y, 4);
}

} // namespace
} // namespace zf
