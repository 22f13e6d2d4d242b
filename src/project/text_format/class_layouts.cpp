/*
 * Works out how a class's fields are stored by questioning a live instance of it, and keeps the
 * answer for later calls. OperatorCatalog::layout creates the operator and hands it to
 * learnLayout, which walks blobLayout() and builds one LayoutField per entry: the shape of its
 * numbers, its default in stored form and, for pixels, which fields give the size. A class that
 * describes something the format cannot hold ends in a std::logic_error. The encoder and the
 * control defaults rely on the resulting field order, since they pair layout and node fields by
 * index.
 */
#include "project/text_format/class_layouts.h"

#include <cmath>
#include <stdexcept>

#include "project/factory.h"
#include "project/text_format/source_numbers.h"

namespace zf {

namespace {

// Falls back to text such as "type 57" for an unknown id, so that error messages can still name
// the class.
std::string className(int typeId)
{
    const TypeInfo* type = findType(typeId);
    return type ? type->name : "type " + std::to_string(typeId);
}

// Anything but IntOperator counts as fixed24, so callers check isScalarClass first.
NumberKind scalarNumber(int parameterTypeId)
{
    return parameterTypeId == int(TypeId::IntOperator) ? NumberKind::Int : NumberKind::Fixed;
}

bool isScalarClass(int typeId) { return typeId == int(TypeId::FloatOperator) || typeId == int(TypeId::IntOperator); }

// A float or integer is stored as itself; a colour or vector as its components, which are
// floats or integers in turn, except that colour channels take one byte each.
ValueShape shapeOf(const Operator& parameter, const std::string& owner, const std::string& field)
{
    ValueShape shape;
    shape.parameterTypeId = parameter.getTypeId();
    // componentNames stays empty here, which is what makes isScalar() true and componentCount() 1.
    if (isScalarClass(shape.parameterTypeId)) {
        shape.number = scalarNumber(shape.parameterTypeId);
        return shape;
    }
    const TypeInfo* type = findType(shape.parameterTypeId);
    // A class counts as a colour or vector when its base is BasicOperator and its first parameter
    // is a float or integer; that first parameter also decides the number kind for all components.
    const bool vector = type && std::string_view(type->base) == "BasicOperator";
    if (!vector || parameter.parameterCount() == 0 || !isScalarClass(parameter.parameter(0)->getTypeId()))
        throw std::logic_error("parameter '" + field + "' of " + owner + " is a " +
                               className(shape.parameterTypeId) + ", which the text format cannot store");
    shape.number = shape.parameterTypeId == int(TypeId::ColorOperator)
                       ? NumberKind::Byte
                       : scalarNumber(parameter.parameter(0)->getTypeId());
    // The order of the names is the order in which the components' numbers and curves are stored.
    for (std::size_t i = 0; i < parameter.parameterCount(); ++i)
        shape.componentNames.push_back(parameter.parameterName(i));
    return shape;
}

ValueShape ownValueShape()
{
    ValueShape shape;
    shape.parameterTypeId = int(TypeId::FloatOperator);
    return shape;
}

// A parameter's default as the numbers its shape stores.
std::vector<std::int32_t> storedDefault(const FieldDefault& fallback, const ValueShape& shape, const std::string& field)
{
    std::vector<std::int32_t> numbers;
    for (std::size_t i = 0; i < shape.componentCount(); ++i) {
        // at() throws if the class gives fewer default values than the shape has components.
        const float value = fallback.values.at(i);
        std::int32_t n = 0;
        if (shape.number == NumberKind::Fixed) {
            if (!fixed24FromValue(value, field, n).empty())
                throw std::logic_error("the default of '" + field + "' is out of range");
        } else {
            // Rounds to the nearest whole number, halves away from zero: 2.5 becomes 3.
            n = static_cast<std::int32_t>(std::lround(value));
        }
        numbers.push_back(n);
    }
    return numbers;
}

// The pixel block is sized by the last two int32 fields before it: width, then height.
void findPixelSize(ClassLayout& layout, std::size_t pixels)
{
    LayoutField& entry = layout.fields[pixels];
    // Searches backwards, so the nearest int32 field is the height and the next one the width;
    // fields of other kinds are passed over. With int32 fields at 0 and 1 and pixels at 2, index 1
    // becomes the height and 0 the width. The test comes before the decrement, so the unsigned
    // index reaches 0 and stops without wrapping.
    for (std::size_t i = pixels; i-- > 0;) {
        if (layout.fields[i].kind != BlobField::Int32)
            continue;
        if (entry.heightField < 0)
            entry.heightField = static_cast<int>(i);
        else {
            entry.widthField = static_cast<int>(i);
            return;
        }
    }
    throw std::logic_error("the pixels of " + layout.name + " have no width and height fields before them");
}

std::unique_ptr<ClassLayout> learnLayout(const Operator& op, int typeId)
{
    auto layout = std::make_unique<ClassLayout>();
    layout->typeId = typeId;
    layout->name = className(typeId);
    // Counts parameter fields apart from the loop, because blobLayout() mixes them with other
    // kinds while the operator numbers its parameters alone.
    std::size_t nextParameter = 0;
    for (const BlobField& field : op.blobLayout()) {
        LayoutField entry;
        entry.kind = field.kind;
        entry.name = field.name;
        if (field.kind == BlobField::Parameter) {
            if (nextParameter >= op.parameterCount())
                throw std::logic_error(layout->name + " lists more parameter fields than it has parameters");
            entry.values = op.parameterValues(nextParameter);
            entry.note = op.parameterNote(nextParameter);
            entry.shape = shapeOf(*op.parameter(nextParameter), layout->name, entry.name);
            // The increment belongs in this last use; the statements above still need the current
            // parameter's index.
            entry.fallback = storedDefault(op.parameterDefault(nextParameter++), entry.shape, entry.name);
        } else if (field.kind == BlobField::OwnValue) {
            entry.shape = ownValueShape();
            entry.fallback = {0};
        } else if (field.kind == BlobField::Int32) {
            entry.fallback = {field.fallback};
        }
        if (field.kind != BlobField::Parameter)
            entry.note = field.note;
        layout->fields.push_back(std::move(entry));
        // Runs after the push because it looks up the pixel entry and the fields before it in
        // layout->fields.
        if (field.kind == BlobField::Pixels)
            findPixelSize(*layout, layout->fields.size() - 1);
    }
    return layout;
}

} // namespace

// If two fields share a name, the first one is found.
int ClassLayout::findField(std::string_view fieldName) const
{
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name == fieldName)
            return static_cast<int>(i);
    return -1;
}

std::string ClassLayout::fieldList() const
{
    std::string text;
    for (const LayoutField& f : fields)
        text += (text.empty() ? "" : ", ") + f.name;
    return text.empty() ? "none" : text;
}

OperatorCatalog::OperatorCatalog() = default;
OperatorCatalog::~OperatorCatalog() = default;

std::unique_ptr<Operator> OperatorCatalog::create(int typeId) const { return createOperator(typeId); }

// The returned pointer stays good for the catalog's lifetime: entries are never removed, and each
// layout has its own allocation that the map does not move. A null result is not remembered, so a
// missing class is asked for again on the next call.
const ClassLayout* OperatorCatalog::layout(int typeId) const
{
    auto known = layouts_.find(typeId);
    if (known != layouts_.end())
        return known->second.get();
    // Ids below firstNodeTypeId get no layout, and create is not called for them.
    std::unique_ptr<Operator> op = typeId >= firstNodeTypeId ? create(typeId) : nullptr;
    if (!op)
        return nullptr;
    // The right side is evaluated before the map entry is made, so an exception from learnLayout
    // leaves no empty entry behind for a later call to return.
    return (layouts_[typeId] = learnLayout(*op, typeId)).get();
}

// Built on the first call and shared by all callers, along with the layouts it has learnt.
const OperatorCatalog& OperatorCatalog::standard()
{
    static const OperatorCatalog catalog;
    return catalog;
}

std::string fieldKindText(const LayoutField& field)
{
    switch (field.kind) {
    case BlobField::Int32: return "integer";
    case BlobField::String: return "string";
    case BlobField::Pixels: return "pixels (hex rows)";
    case BlobField::OwnValue: return "number (the node's own value)";
    case BlobField::Parameter: break;
    }
    std::string name = findType(field.shape.parameterTypeId)->name;
    const std::string suffix = "Operator";
    // Cuts the ending, so "IntOperator" becomes "Int" and then "integer" below. The size must be
    // strictly greater, or a class called just "Operator" would end up with an empty name.
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        name.resize(name.size() - suffix.size());
    if (name == "Int")
        name = "integer";
    else if (name == "Float")
        name = "number";
    else if (name == "Color")
        name = "colour #rrggbbaa";
    // Byte shapes are left out, as the colour's text already shows its channels.
    if (!field.shape.isScalar() && field.shape.number != NumberKind::Byte) {
        std::string components;
        for (const std::string& c : field.shape.componentNames)
            components += (components.empty() ? "" : ", ") + c;
        name += " (" + components + ")";
    }
    return name;
}


} // namespace zf
