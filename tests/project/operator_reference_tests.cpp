// docs/operators.md is what `zfproj reference` makes from the classes of this build: a class
// or field added without regenerating it fails here.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "project/text_format/class_layouts.h"
#include "verbs.h"

namespace zf {
namespace {

TEST(OperatorReference, TheCheckedInReferenceIsCurrent)
{
    // If the file cannot be opened the text stays empty, and the comparison fails as for an
    // outdated file.
    std::ifstream in(ZF_DOCS_DIR "/operators.md");
    const std::string checkedIn((std::istreambuf_iterator<char>(in)), {});
    // Compared inside EXPECT_TRUE so that a failure prints the command to run and not two whole
    // documents.
    EXPECT_TRUE(checkedIn == zfproj::operatorReference())
        << "docs/operators.md is out of date: run build/zfproj reference -o docs/operators.md";
}

TEST(OperatorReference, EveryClassOfTheBuildIsInItWithItsPurpose)
{
    const std::string reference = zfproj::operatorReference();
    for (int id : typeIds) {
        // Ids below the first node type are not graph nodes, so the reference needs no section for
        // them.
        if (id < firstNodeTypeId)
            continue;
        const std::string heading = std::string("### ") + findType(id)->name + "\n\n";
        const std::size_t at = reference.find(heading);
        ASSERT_NE(at, std::string::npos) << findType(id)->name;
        // The purpose starts right after the heading's blank line, so a full stop there means its
        // text was empty.
        EXPECT_NE(reference[at + heading.size()], '.') << findType(id)->name << " has no purpose";
    }
}

TEST(OperatorReference, EveryFieldSaysWhatItMeans)
{
    for (int id : typeIds) {
        if (id < firstNodeTypeId)
            continue;
        const ClassLayout* layout = OperatorCatalog::standard().layout(id);
        // Ends the test before a null layout is used in the loop.
        ASSERT_NE(layout, nullptr) << findType(id)->name;
        for (const LayoutField& field : layout->fields)
            EXPECT_NE(field.note, "") << findType(id)->name << "." << field.name;
    }
}

} // namespace
} // namespace zf
