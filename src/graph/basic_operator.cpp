/*
 * Loads and links small groups of parameters, such as a colour or a vector. load reads where the
 * group comes from and, for a constant, lets the type's readConstant take the values; resolveLinks
 * needs the source that load stored and connects an adapter's outputs to the parameters one by
 * one. The typed getters and setters go straight to the component operators, so a group keeps no
 * second copy of its value.
 */
#include "graph/basic_operator.h"

#include <string>
#include <string_view>

#include "graph/float_adapters.h"
#include "graph/blob_reader.h"

namespace zf {

void BasicOperator::load(BlobReader& in)
{
    // Room for four components, so a type using this load may have no more parameters than that.
    std::array<Operator*, 4> components{};
    for (std::size_t i = 0; i < parameterCount(); ++i)
        components[i] = parameter(i);

    // readConstant moves the reader on, so it runs only for a constant source; in other modes it
    // would eat the fields that follow.
    if (readParameterSource(in, source_, {components.data(), parameterCount()}) == ModeConstant)
        readConstant(in);
}

void BasicOperator::resolveLinks(const ItemTable& items)
{
    // -1 means no link: the parameters stay as load left them.
    if (source_.linkIndex == -1)
        return;
    Operator& target = lookupItem(items, source_.linkIndex, source_.linkOffset, "a vector link");
    FloatAdapterOutputs* adapter = dynamic_cast<FloatAdapterOutputs*>(&target);
    // The width must match linkWidth() exactly, though only the first parameterCount() outputs are
    // connected below. A group with fewer parameters than its link width leaves the adapter's last
    // outputs unused.
    if (!adapter || adapter->outputCount() != static_cast<std::size_t>(linkWidth())) {
        const TypeInfo* type = findType(target.getTypeId());
        // The group's own type must be in the type table, and its name must end in the eight
        // letters cut off here; the target's type may be unknown and then shows as "?".
        std::string kind = findType(getTypeId())->name;
        kind.resize(kind.size() - std::string_view("Operator").size());
        const std::string wanted = linkWidth() == 2 ? "Float2Adapter" : "Float4Adapter";
        // This call must not return: adapter may be null here and the loop below uses it.
        BlobReader::failAt(source_.linkOffset, "a " + kind + " field is linked to item " +
                                                   std::to_string(source_.linkIndex) + " (" +
                                                   (type ? type->name : "?") + "): link it to a " + wanted +
                                                   ", whose inputs 0 to " + std::to_string(parameterCount() - 1) +
                                                   " give its components");
    }
    for (std::size_t i = 0; i < parameterCount(); ++i)
        connect(adapter->output(i), *parameter(i));
}

// --- ColorOperator

ColorOperator::ColorOperator()
{
    // The order is fixed: channel i is byte i of a packed colour, red lowest.
    channels_ = {addParameter<IntOperator>("red"), addParameter<IntOperator>("green"),
                 addParameter<IntOperator>("blue"), addParameter<IntOperator>("alpha")};
}

std::array<std::uint8_t, 4> ColorOperator::getColor()
{
    std::array<std::uint8_t, 4> rgba;
    // Values wrap instead of being clamped: 256 gives 0, 300 gives 44 and -1 gives 255.
    for (int i = 0; i < 4; ++i)
        rgba[i] = static_cast<std::uint8_t>(channels_[i]->getValue() & 0xFF);
    return rgba;
}

void ColorOperator::setColor(std::uint32_t packed)
{
    // 0x80402010 sets red 16, green 32, blue 64 and alpha 128.
    for (int i = 0; i < 4; ++i)
        channels_[i]->setValue(static_cast<int>((packed >> (8 * i)) & 0xFF));
}

void ColorOperator::readConstant(BlobReader& in)
{
    std::uint32_t packed = 0;
    // The first byte read ends up lowest, as setColor expects: 255, 128, 0, 255 become 0xFF0080FF,
    // an opaque orange.
    for (int i = 0; i < 4; ++i)
        packed |= std::uint32_t(in.readByte()) << (8 * i);
    setColor(packed);
}

// --- Vector2FloatOperator

Vector2FloatOperator::Vector2FloatOperator()
    : x_(addParameter<FloatOperator>("x")), y_(addParameter<FloatOperator>("y"))
{
}

Vector2 Vector2FloatOperator::get() { return {x_->getValue(), y_->getValue()}; }

void Vector2FloatOperator::set(Vector2 v)
{
    x_->setValue(v.x);
    y_->setValue(v.y);
}

void Vector2FloatOperator::readConstant(BlobReader& in)
{
    // One statement per component, because each read moves the reader on; swapping the lines would
    // swap x and y.
    const float x = in.readFixed24();
    const float y = in.readFixed24();
    set({x, y});
}

// --- Vector2IntOperator

Vector2IntOperator::Vector2IntOperator()
    : x_(addParameter<IntOperator>("x")), y_(addParameter<IntOperator>("y"))
{
}

Vector2i Vector2IntOperator::get() { return {x_->getValue(), y_->getValue()}; }

void Vector2IntOperator::set(Vector2i v)
{
    x_->setValue(v.x);
    y_->setValue(v.y);
}

void Vector2IntOperator::readConstant(BlobReader& in)
{
    // Integer groups are stored as 32-bit numbers, not in the fixed24 form of the float groups, so
    // the two readers cannot stand in for each other.
    const int x = in.readInt32();
    const int y = in.readInt32();
    set({x, y});
}

// --- Vector3FloatOperator

Vector3FloatOperator::Vector3FloatOperator()
    : x_(addParameter<FloatOperator>("x")), y_(addParameter<FloatOperator>("y")),
      z_(addParameter<FloatOperator>("z"))
{
}

Vector3 Vector3FloatOperator::get() { return {x_->getValue(), y_->getValue(), z_->getValue()}; }

void Vector3FloatOperator::set(Vector3 v)
{
    x_->setValue(v.x);
    y_->setValue(v.y);
    z_->setValue(v.z);
}

void Vector3FloatOperator::readConstant(BlobReader& in)
{
    // All parts are read before set touches a parameter, so a read that throws leaves the old
    // vector whole.
    const float x = in.readFixed24();
    const float y = in.readFixed24();
    const float z = in.readFixed24();
    set({x, y, z});
}

// --- Vector3IntOperator

Vector3IntOperator::Vector3IntOperator()
    : x_(addParameter<IntOperator>("x")), y_(addParameter<IntOperator>("y")),
      z_(addParameter<IntOperator>("z"))
{
}

Vector3i Vector3IntOperator::get() { return {x_->getValue(), y_->getValue(), z_->getValue()}; }

void Vector3IntOperator::set(Vector3i v)
{
    x_->setValue(v.x);
    y_->setValue(v.y);
    z_->setValue(v.z);
}

void Vector3IntOperator::readConstant(BlobReader& in)
{
    const int x = in.readInt32();
    const int y = in.readInt32();
    const int z = in.readInt32();
    set({x, y, z});
}

// --- Vector4FloatOperator

Vector4FloatOperator::Vector4FloatOperator()
    : x_(addParameter<FloatOperator>("x")), y_(addParameter<FloatOperator>("y")),
      z_(addParameter<FloatOperator>("z")), w_(addParameter<FloatOperator>("w"))
{
}

Vector4 Vector4FloatOperator::get() { return {x_->getValue(), y_->getValue(), z_->getValue(), w_->getValue()}; }

void Vector4FloatOperator::set(Vector4 v)
{
    x_->setValue(v.x);
    y_->setValue(v.y);
    z_->setValue(v.z);
    w_->setValue(v.w);
}

void Vector4FloatOperator::readConstant(BlobReader& in)
{
    // The read order is also the order in which the constructor adds the parameters; keep the two
    // alike.
    const float x = in.readFixed24();
    const float y = in.readFixed24();
    const float z = in.readFixed24();
    const float w = in.readFixed24();
    set({x, y, z, w});
}

} // namespace zf
