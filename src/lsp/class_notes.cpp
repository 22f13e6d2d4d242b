/*
 * Builds the texts about operator classes and their fields from the type table, the catalog's
 * layouts and the class registry. The two Markdown builders share fieldDefault, so a default reads
 * the same in both. A class without a layout yields nullptr from layoutOf and empty Markdown.
 */
#include "lsp/class_notes.h"

#include <stdexcept>

#include "project/factory.h"
#include "project/text_format/source_printer.h"

namespace zf::lsp {

const std::vector<int>& nodeClasses()
{
    // Built once, on the first call. Filtering typeIds in table order keeps the ids ascending, and
    // findType has an entry for each of them.
    static const std::vector<int> ids = [] {
        std::vector<int> out;
        for (int id : typeIds)
            if (id >= firstNodeTypeId && canCreateOperator(id) && layoutOf(id))
                out.push_back(id);
        return out;
    }();
    return ids;
}

const ClassLayout* layoutOf(int typeId)
{
    // Turns a std::logic_error, or a type derived from it such as std::out_of_range, into nullptr;
    // other exceptions still reach the caller.
    try {
        return OperatorCatalog::standard().layout(typeId);
    } catch (const std::logic_error&) {
        return nullptr;
    }
}

std::string classPurpose(int typeId) { return operatorClasses().purpose(typeId); }

std::string fieldDefault(const LayoutField& field)
{
    // Empty text stands for no default, and the Markdown builders test for that before they write
    // one.
    return field.fallback.empty() ? std::string() : constantText(field, field.fallback);
}

std::string fieldMarkdown(const LayoutField& field)
{
    std::string text = "**" + field.name + "**: " + fieldKindText(field);
    if (!field.note.empty())
        text += "\n\n" + field.note;
    if (const std::string fallback = fieldDefault(field); !fallback.empty())
        text += "\n\nDefault: `" + fallback + "`";
    // Collected apart from the text so that the heading appears only when the field has named
    // values.
    std::string words;
    for (const NamedValue& v : field.values)
        words += (words.empty() ? "" : ", ") + std::string("`") + v.name + "` " + std::to_string(v.value);
    if (!words.empty())
        text += "\n\nWords: " + words;
    return text;
}

std::string classMarkdown(int typeId)
{
    const TypeInfo* type = findType(typeId);
    const ClassLayout* layout = layoutOf(typeId);
    if (!type || !layout)
        return {};
    std::string text = "**" + std::string(type->name) + "** (" + type->base + "): " + classPurpose(typeId) +
                       ".\n\nInputs: " + operatorClasses().inputs(typeId) + ".";
    if (layout->fields.empty())
        return text + "\n\nNo fields.";
    text += "\n\nFields:";
    for (const LayoutField& f : layout->fields) {
        text += "\n- `" + f.name + "` " + fieldKindText(f);
        if (const std::string fallback = fieldDefault(f); !fallback.empty())
            text += " = `" + fallback + "`";
        if (!f.note.empty())
            text += ": " + f.note;
    }
    return text;
}

} // namespace zf::lsp
