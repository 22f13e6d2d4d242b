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

    // Adds a class with its purpose in one line; a second class for the same id is a
    // programming error.
    void add(TypeId id, Create make, const char* purpose, const char* inputs);
    // A new operator of the class with that id, or nullptr when no class has it.
    std::unique_ptr<Operator> create(int typeId) const;
    bool has(int typeId) const;
    // What the class is for, in one line ("" for an unknown id).
    const char* purpose(int typeId) const;
    // The inputs it takes, in words ("" for an unknown id).
    const char* inputs(int typeId) const;

private:
    struct Entry {
        TypeId id;
        Create create;
        const char* purpose;
        const char* inputs;
    };
    const Entry* find(int typeId) const;

    std::vector<Entry> entries_;
};

// One line per class in the family registration files: the class, what it is for and what
// inputs it takes (the class reference of the tools shows both), and for classes whose constructor takes arguments (the
// bitmap sizes) those.
#define ZF_REGISTER_CLASS(registry, name, purpose, inputs, ...)                                                   \
    (registry).add(                                                                                             \
        TypeId::name, []() -> std::unique_ptr<Operator> { return std::make_unique<name>(__VA_ARGS__); }, purpose, \
        inputs)

// The classes of the graph core: float, math and array operators.
void registerGraphClasses(ClassRegistry& registry);

} // namespace zf
