/*
 * Answers lookups by id or class name with a linear scan of one constant table expanded from
 * ZF_OPERATOR_TYPES, so a returned pointer stays valid for the whole run. The family is then
 * derived from the base name in the same row.
 */
#include "graph/type_ids.h"

#include <cstring>
#include <iterator>

namespace zf {

namespace {

constexpr TypeInfo typeTable[] = {
#define ZF_TYPE_ENTRY(id, name, base) {id, #name, #base},
    ZF_OPERATOR_TYPES(ZF_TYPE_ENTRY)
#undef ZF_TYPE_ENTRY
};

} // namespace

const TypeInfo* findType(int id)
{
    for (const TypeInfo& t : typeTable)
        if (t.id == id)
            return &t;
    return nullptr;
}

const TypeInfo* findType(const char* name)
{
    for (const TypeInfo& t : typeTable)
        if (std::strcmp(t.name, name) == 0)
            return &t;
    return nullptr;
}

Family familyOf(const TypeInfo& type)
{
    // Bases not listed here, such as MathOperator and ArrayOperator, fall through to Value, so a
    // new family base needs a row of its own.
    const struct {
        const char* base;
        Family family;
    } families[] = {{"BitmapOperator", Family::Bitmap}, {"MeshOperator", Family::Mesh},
                    {"SplineOperator", Family::Spline}, {"RenderOperator", Family::Render},
                    {"SceneOperator", Family::Scene}};
    for (const auto& f : families)
        if (std::strcmp(type.base, f.base) == 0)
            return f.family;
    return Family::Value;
}

Family familyOf(int typeId)
{
    const TypeInfo* type = findType(typeId);
    return type ? familyOf(*type) : Family::Value;
}

} // namespace zf
