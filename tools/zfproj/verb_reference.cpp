// classes, describe, reference: the operator classes as the build has them, from the classes
// themselves (their purpose where they are registered, their fields from their layouts).

#include <map>
#include <sstream>

#include "project/factory.h"
#include "project/text_format/class_layouts.h"
#include "project/text_format/did_you_mean.h"
#include "project/text_format/source_printer.h"
#include "verbs.h"

namespace zf::zfproj {

namespace {

// The heading a class is listed under, by its base class.
std::string headingOf(const TypeInfo& type)
{
    static const std::map<std::string, std::string> families = {
        {"Operator", "values and math"},  {"FloatOperator", "values and math"}, {"MathOperator", "values and math"},
        {"ArrayOperator", "arrays and music"}, {"BitmapOperator", "bitmaps"}, {"MeshOperator", "meshes"},
        {"SplineOperator", "splines"},    {"RenderOperator", "render chain"},  {"SceneOperator", "scenes"},
    };
    const auto it = families.find(type.base);
    return it == families.end() ? "other" : it->second;
}

const std::vector<std::string>& familyOrder()
{
    static const std::vector<std::string> order = {"values and math", "arrays and music", "bitmaps", "meshes",
                                                   "splines",         "render chain",     "scenes"};
    return order;
}

std::string describeClass(int id)
{
    const TypeInfo& type = *findType(id);
    const ClassLayout& layout = *OperatorCatalog::standard().layout(id);
    std::ostringstream out;
    out << "### " << type.name << "\n\n"
        << operatorClasses().purpose(id) << ". " << (std::string("AEIOU").find(type.base[0]) != std::string::npos ? "An " : "A ")
        << type.base << ", type id " << id << ".\n\nInputs: " << operatorClasses().inputs(id) << ".\n\n";
    if (layout.fields.empty()) {
        out << "No fields.\n\n";
        return out.str();
    }
    out << "| Field | Kind | Meaning | Default | Words |\n|---|---|---|---|---|\n";
    for (const LayoutField& f : layout.fields) {
        std::string words;
        for (const NamedValue& v : f.values)
            words += (words.empty() ? "" : ", ") + std::string(v.name) + " " + std::to_string(v.value);
        const std::string fallback = f.fallback.empty() ? "" : "`" + constantText(f, f.fallback) + "`";
        out << "| `" << f.name << "` | " << fieldKindText(f) << " | " << f.note << " | " << fallback << " | " << words << " |\n";
    }
    out << "\n";
    return out.str();
}

std::vector<int> buildClasses()
{
    std::vector<int> ids;
    for (int id : typeIds)
        if (id >= firstNodeTypeId && canCreateOperator(id))
            ids.push_back(id);
    return ids;
}

} // namespace

std::string operatorReference()
{
    std::ostringstream out;
    out << "# Operator classes\n\n"
           "Made by `zfproj reference` from the classes themselves (their purpose where each is registered,\n"
           "their fields from what each reads): do not edit by hand. A field a source leaves out takes\n"
           "its default, chosen so that a node with no fields at all shows something; numbers, curves\n"
           "(`curve`, `curves`) and links (`link LABEL`) work for every field that is a parameter;\n"
           "fields with words also take those words. `docs/project-format.md` says how to write\n"
           "them and what the units are.\n\n";
    for (const std::string& family : familyOrder()) {
        out << "## " << char(std::toupper(family[0])) << family.substr(1) << "\n\n";
        for (int id : buildClasses())
            if (headingOf(*findType(id)) == family)
                out << describeClass(id);
    }
    return out.str();
}

int runClasses(const Arguments&, Io& io)
{
    for (const std::string& family : familyOrder()) {
        io.out << family << ":\n";
        for (int id : buildClasses()) {
            const TypeInfo& type = *findType(id);
            if (headingOf(type) != family)
                continue;
            std::string name = type.name;
            name.resize(std::max<std::size_t>(name.size(), 26), ' ');
            io.out << "  " << name << " " << operatorClasses().purpose(id) << "\n";
        }
    }
    return 0;
}

int runDescribe(const Arguments& args, Io& io)
{
    const std::string& name = args.positional[0];
    const TypeInfo* type = findType(name.c_str());
    if (!type || type->id < firstNodeTypeId || !canCreateOperator(type->id)) {
        std::vector<std::string_view> names;
        for (int id : buildClasses())
            names.push_back(findType(id)->name);
        throw ToolError("no class is called '" + name + "'" + didYouMean(name, names) + " (zfproj classes lists them)");
    }
    io.out << describeClass(type->id);
    return 0;
}

int runReference(const Arguments& args, Io& io)
{
    const std::string text = operatorReference();
    if (args.has("-o"))
        writeFile(args.value("-o"), std::vector<std::uint8_t>(text.begin(), text.end()));
    else
        io.out << text;
    return 0;
}

} // namespace zf::zfproj
