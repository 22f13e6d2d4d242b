// check: every problem of a project that can be found without running it.

#include "graph/blob_reader.h"
#include "graph/demo_settings.h"
#include "project/project_loader.h"
#include "project/text_format/project_compiler.h"
#include "project/text_format/project_warnings.h"
#include "scene/scene_checks.h"
#include "verbs.h"

namespace zf::zfproj {

namespace {

// Warnings about the scenes, each at its node's line in a source and naming the node by the
// author's label (or its item number) and class.
Diagnostics sceneWarnings(const OpenedProject& opened)
{
    ProjectLoader loader(opened.blob, DemoSettings{});
    loader.read();
    const ItemTable& items = loader.project().items;
    const std::vector<const doc::Node*> nodes = doc::itemTable(opened.document.graph);
    Diagnostics out;
    for (const SceneWarning& w : checkScenes(items)) {
        std::size_t index = 0;
        while (index < items.size() && items[index] != w.node)
            ++index;
        const doc::Node* node = index < nodes.size() ? nodes[index] : nullptr;
        std::string name = node && !node->label.empty() ? "'" + node->label + "'" : "#" + std::to_string(index);
        name += std::string(" (") + findType(w.node->getTypeId())->name + ")";
        out.push_back({node ? node->pos : SourcePos{}, name + " " + w.message});
    }
    return out;
}

} // namespace

int runCheck(const Arguments& args, Io& io)
{
    const std::string& path = args.positional[0];
    const std::vector<std::uint8_t> bytes = readFile(path);
    std::vector<std::string> warnings;
    try {
        if (looksLikeBlob(bytes))
            warnings = checkLoads(bytes);
        else
            compileProject(std::string(bytes.begin(), bytes.end()), path);
    } catch (const CompileError& e) {
        io.err << e.what() << "\n";
        return 1;
    } catch (const BlobError& e) {
        io.err << path << ": " << e.what() << "\n";
        return 1;
    }
    const OpenedProject opened = openProject(path);
    std::vector<std::string> lines;
    for (const std::string& warning : warnings)
        lines.push_back(path + ": warning: " + warning);
    Diagnostics found = projectWarnings(opened.document);
    found.insert(found.end(), opened.trackWarnings.begin(), opened.trackWarnings.end());
    const Diagnostics scenes = sceneWarnings(opened);
    found.insert(found.end(), scenes.begin(), scenes.end());
    for (const std::string& warning : formatWarnings(path, found, opened.sourceMap))
        lines.push_back(warning);
    for (const std::string& line : lines)
        io.err << line << "\n";
    if (!lines.empty() && args.has("--werror")) {
        io.err << path << ": warnings are errors (--werror)\n";
        return 1;
    }
    // "ok" alone only when there is nothing to look at.
    if (lines.empty())
        io.out << path << ": ok\n";
    else
        io.out << path << ": checked, " << lines.size() << (lines.size() == 1 ? " warning\n" : " warnings\n");
    return 0;
}

} // namespace zf::zfproj
