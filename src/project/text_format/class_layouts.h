#pragma once
// What the text format needs to know about each operator class, learnt from the class itself:
// an instance is created once per class and asked for its blobLayout(), its parameters' names
// and their classes. Nothing here lists classes, fields or parameter names.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "graph/operator.h"

namespace zf {

// How a parameter (or a float node's own value) stores its constant.
enum class NumberKind : std::uint8_t {
    Fixed, // fixed24 reals
    Int,   // int32
    Byte,  // colour channels, one byte each
};

struct ValueShape {
    int parameterTypeId = 0; // the parameter's class (FloatOperator, IntOperator, a vector ...)
    NumberKind number = NumberKind::Fixed;
    // Component names of colours and vectors (one curve each when animated); empty for a
    // single float or integer.
    std::vector<std::string> componentNames;

    std::size_t componentCount() const { return componentNames.empty() ? 1 : componentNames.size(); }
    bool isScalar() const { return componentNames.empty(); }
};

struct LayoutField {
    BlobField::Kind kind = BlobField::Parameter;
    std::string name;
    ValueShape shape;         // Parameter and OwnValue
    int widthField = -1;      // Pixels: the two Int32 fields that size the block
    int heightField = -1;
    NamedValues values;       // words for an integer parameter's numbers
    std::string note;         // what it means and its unit, for the reference
    // What a source that leaves the field out gets, as stored numbers (fixed24 steps, integers,
    // colour bytes): one per component of a parameter or own value, one for an Int32 field.
    std::vector<std::int32_t> fallback;
};

// What a field holds, as the class reference and the editor's hover say it: "integer",
// "number", "colour #rrggbbaa", "Vector3 (x, y, z)" ...
std::string fieldKindText(const LayoutField& field);

struct ClassLayout {
    int typeId = 0;
    std::string name;
    std::vector<LayoutField> fields;

    // The index of the field with that name, or -1.
    int findField(std::string_view fieldName) const;
    // "a, b, c" for messages.
    std::string fieldList() const;
};

// The classes the format can read and write: by default those the factory can create.
// Layouts are learnt on first use and kept.
class OperatorCatalog {
public:
    OperatorCatalog();
    virtual ~OperatorCatalog();
    OperatorCatalog(const OperatorCatalog&) = delete;
    OperatorCatalog& operator=(const OperatorCatalog&) = delete;

    // A new operator of the class with that id, or nullptr when this build lacks it.
    virtual std::unique_ptr<Operator> create(int typeId) const;

    // The class's layout, or nullptr when this build lacks the class. Throws
    // std::logic_error when the class describes a field the format cannot store.
    const ClassLayout* layout(int typeId) const;

    // The catalog of the factory's classes.
    static const OperatorCatalog& standard();

private:
    mutable std::map<int, std::unique_ptr<ClassLayout>> layouts_;
};

} // namespace zf
