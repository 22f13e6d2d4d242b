#pragma once
// ClassRegistry: type id -> a function that makes a new operator of that class. Each family
// of operators adds its own classes from its own folder (registerGraphClasses,
// registerBitmapClasses, ...); the project's factory puts the families together.

#include <memory>
#include <vector>

#include "graph/operator.h"

namespace zf {

class ClassRegistry {
public:
    using Create = std::unique_ptr<Operator> (*)();

    // Adds a class; a second class for the same id replaces nothing and is a programming error.
    void add(TypeId id, Create make);
    // A new operator of the class with that id, or nullptr when no class has it.
    std::unique_ptr<Operator> create(int typeId) const;
    bool has(int typeId) const;

private:
    struct Entry {
        TypeId id;
        Create create;
    };
    const Entry* find(int typeId) const;

    std::vector<Entry> entries_;
};

// One line per class in the family registration files. Classes whose constructor takes
// arguments (the bitmap sizes) pass them after the name.
#define ZF_REGISTER_CLASS(registry, name, ...) \
    (registry).add(TypeId::name, []() -> std::unique_ptr<Operator> { return std::make_unique<name>(__VA_ARGS__); })

// The classes of the graph core: float, math and array operators.
void registerGraphClasses(ClassRegistry& registry);

} // namespace zf
