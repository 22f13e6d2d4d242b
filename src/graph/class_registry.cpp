/*
 * Keeps the classes in a flat list that find() scans from the front, so creation and the text
 * lookups agree on which entry an id means.
 */
#include "graph/class_registry.h"

#include <cassert>

namespace zf {

void ClassRegistry::add(TypeId id, Create make, const char* purpose, const char* inputs)
{
    // With NDEBUG defined this check is gone: a duplicate is appended, and find() goes on
    // returning the earlier entry.
    assert(!has(int(id)));
    entries_.push_back({id, make, purpose, inputs});
}

const char* ClassRegistry::inputs(int typeId) const
{
    const Entry* e = find(typeId);
    return e ? e->inputs : "";
}

const char* ClassRegistry::purpose(int typeId) const
{
    const Entry* e = find(typeId);
    return e ? e->purpose : "";
}

// The pointer leads into entries_, so a later add() may invalidate it.
const ClassRegistry::Entry* ClassRegistry::find(int typeId) const
{
    for (const Entry& e : entries_)
        if (int(e.id) == typeId)
            return &e;
    return nullptr;
}

std::unique_ptr<Operator> ClassRegistry::create(int typeId) const
{
    const Entry* e = find(typeId);
    return e ? e->create() : nullptr;
}

bool ClassRegistry::has(int typeId) const { return find(typeId) != nullptr; }

} // namespace zf
