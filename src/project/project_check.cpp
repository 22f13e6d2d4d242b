/*
 * Compiles a project source and gathers its diagnostics. A compile error ends the check with
 * errors alone; otherwise warnings from the document, the compiler and the scenes are joined in
 * that order. Scene warnings need real operators, so the compiled blob is loaded again and each
 * operator is traced back to its document node.
 */
#include "project/project_check.h"

#include "graph/blob_reader.h"
#include "graph/demo_settings.h"
#include "project/project_loader.h"
#include "project/text_format/project_warnings.h"
#include "scene/scene_checks.h"

namespace zf {

Diagnostics sceneWarnings(std::span<const std::uint8_t> blob, const doc::Document& document)
{
    ProjectLoader loader(blob, DemoSettings{});
    loader.read();
    const ItemTable& items = loader.project().items;
    const std::vector<const doc::Node*> nodes = doc::itemTable(document.graph);
    Diagnostics out;
    for (const SceneWarning& w : checkScenes(items)) {
        // The operator's place in the item table is also its node's place in nodes. Without a node
        // or label the number stands in, as in "#7".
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

SourceCheck checkSource(std::string_view source, const std::string& fileName, const SourceReader& read)
{
    SourceCheck check;
    try {
        check.compiled = compileProject(source, fileName, read);
    } catch (const CompileError& e) {
        check.errors = e.diagnostics();
        return check;
    }
    const CompiledProject& compiled = *check.compiled;
    check.warnings = projectWarnings(compiled.document);
    check.warnings.insert(check.warnings.end(), compiled.warnings.begin(), compiled.warnings.end());
    const Diagnostics scenes = sceneWarnings(compiled.blob, compiled.document);
    check.warnings.insert(check.warnings.end(), scenes.begin(), scenes.end());
    // Runs last because it works on the whole list, scene warnings included.
    compiled.sourceMap.locate(check.warnings);
    return check;
}

} // namespace zf
