// The whole-word extension test and what the render code requires of the GL.

#include <gtest/gtest.h>

#include "gl_fixture.h"
#include "render/gl_extensions.h"

namespace zf {
namespace {

// Checks the lookup of a name in a space-separated extension list and the message that names what
// a GL lacks. The first two tests pass in plain strings and version numbers and need no context;
// the last asks the fixture's real one.
struct ListCase {
    const char* list;
    const char* name;
    bool found;
};

TEST(ExtensionInList, MatchesWholeWordsOnly)
{
    // Near misses carry extra text behind or in front of the name. The fourth case puts one before
    // the real entry, so the search must go on after a false match. An empty name is never found.
    const ListCase cases[] = {
        {"GL_ARB_multitexture GL_ARB_multisample GL_EXT_bgra", "GL_ARB_multisample", true},
        {"GL_ARB_multisample_extra", "GL_ARB_multisample", false},
        {"GL_XGL_ARB_multisample", "GL_ARB_multisample", false},
        {"GL_ARB_multisample_extra GL_ARB_multisample", "GL_ARB_multisample", true},
        {"GL_ARB_multisample", "GL_ARB_multisample", true},
        {"GL_EXT_bgra GL_ARB_multisample ", "GL_ARB_multisample", true},
        {"", "GL_ARB_multisample", false},
        {"GL_EXT_bgra", "", false},
    };
    for (const ListCase& c : cases)
        EXPECT_EQ(extensionInList(c.list, c.name), c.found) << "'" << c.name << "' in '" << c.list << "'";
}

TEST(GlRequirements, NameEachMissingPiece)
{
    // The version is ten times the major number plus the minor, so 14 reads as 1.4. Nothing
    // missing gives an empty text.
    EXPECT_EQ(missingGlRequirements(21, "GL_ARB_multisample GL_EXT_framebuffer_object"), "");
    EXPECT_EQ(missingGlRequirements(45, "GL_ARB_multisample"), "framebuffer objects (GL_EXT_framebuffer_object)");
    EXPECT_EQ(missingGlRequirements(14, "GL_EXT_framebuffer_object_extra"),
              "OpenGL 2.0 (it offers 1.4), framebuffer objects (GL_EXT_framebuffer_object)");
}

class GlRequirementsTest : public test::GlTest {};

TEST_F(GlRequirementsTest, TheTestContextOffersEverythingTheRenderCodeNeeds)
{
    EXPECT_EQ(missingGlRequirements(), "");
    EXPECT_TRUE(extensionSupported("GL_EXT_framebuffer_object"));
    // A made-up name guards against a lookup that says yes to everything.
    EXPECT_FALSE(extensionSupported("GL_ZF_no_such_extension"));
}

} // namespace
} // namespace zf
