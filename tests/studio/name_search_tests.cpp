/*
 * Runs a table of names and typed words through nameMatches, which must find the word anywhere in
 * the name whatever its case, and refuse one that is a letter too long.
 */
#include <gtest/gtest.h>

#include "studio/name_search.h"

namespace zf {
namespace {

TEST(NameSearch, FindsTheWordsTypedInAnyCase)
{
    struct Case {
        const char* name;
        const char* wanted;
        bool found;
    } cases[] = {
        {"hallLamp", "lamp", true},    {"hallLamp", "LAMP", true}, {"#30 SceneTorus", "torus", true},
        {"#30 SceneTorus", "#30", true}, {"hallLamp", "lamps", false}, {"cam", "", true},
        {"", "x", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nameMatches(c.name, c.wanted), c.found) << c.name << " / " << c.wanted;
}

} // namespace
} // namespace zf
