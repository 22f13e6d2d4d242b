// The project sources shown in the docs compile, without warnings: a new user copies them.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "project/text_format/project_compiler.h"
#include "project/text_format/project_warnings.h"

namespace zf {
namespace {

// Every fenced block of the file that holds a graph section.
std::vector<std::string> projectBlocks(const std::string& path)
{
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::string> blocks;
    std::size_t at = 0;
    // Only backticks followed at once by a newline count as an opening fence; skipping 4
    // characters puts the block's start on its first line.
    while ((at = text.find("```\n", at)) != std::string::npos) {
        const std::size_t start = at + 4;
        const std::size_t end = text.find("```", start);
        // An unclosed fence ends the search, but the blocks found before it are kept.
        if (end == std::string::npos)
            break;
        const std::string block = text.substr(start, end - start);
        // The word must fill a whole line. A first line has no newline before it, so rfind at
        // position 0 tests just the start.
        if (block.find("\ngraph\n") != std::string::npos || block.rfind("graph\n", 0) == 0)
            blocks.push_back(block);
        // Resume past the closing fence, or it would be taken for the next opening one.
        at = end + 3;
    }
    return blocks;
}

TEST(DocsExamples, EveryProjectInTheFormatGuideCompilesWithoutWarnings)
{
    const std::vector<std::string> blocks = projectBlocks(ZF_DOCS_DIR "/project-format.md");
    // An unreadable guide yields no blocks, and the loop below would then pass without compiling
    // anything.
    ASSERT_GE(blocks.size(), 2u) << "the short example and the smallest project";
    for (const std::string& block : blocks) {
        try {
            const CompiledProject compiled = compileProject(block, "example.zfp");
            for (const Diagnostic& d : projectWarnings(compiled.document))
                ADD_FAILURE() << d.pos.line << ":" << d.pos.column << ": " << d.message << "\n" << block;
        } catch (const CompileError& e) {
            ADD_FAILURE() << e.what() << "\n" << block;
        }
    }
}

} // namespace
} // namespace zf
