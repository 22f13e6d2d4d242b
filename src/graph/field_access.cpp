/*
 * Finds and changes what stands behind one field of an operator while the graph runs. Both entry
 * points first turn the field's place in the blob layout into its holder, the node itself or one
 * of its parameters. fieldCurve then asks the holder's parameter source for a curve, while
 * setFieldConstant writes numbers into the holder or, for a BasicOperator, into that operator's
 * own parameters.
 */
#include "graph/field_access.h"

#include "graph/animation_operator.h"
#include "graph/basic_operator.h"
#include "graph/blob_reader.h"
#include "graph/float_operator.h"
#include "graph/int_operator.h"

namespace zf {

namespace {

const ParameterSource* sourceOf(Operator* op)
{
    if (auto* f = dynamic_cast<FloatOperator*>(op))
        return &f->source();
    if (auto* i = dynamic_cast<IntOperator*>(op))
        return &i->source();
    if (auto* b = dynamic_cast<BasicOperator*>(op))
        return &b->source();
    return nullptr;
}

// The operator that holds field `field` of `node`: the node itself for its own value, else its
// parameter; nullptr for fields that are neither.
Operator* holderOf(Operator& node, std::size_t field)
{
    const std::vector<BlobField> layout = node.blobLayout();
    if (field >= layout.size())
        return nullptr;
    if (layout[field].kind == BlobField::OwnValue)
        return &node;
    if (layout[field].kind != BlobField::Parameter)
        return nullptr;
    // Parameters are numbered without the other kinds of field, so the index is the count of
    // Parameter fields before this one: in a layout of OwnValue, Parameter, Parameter, field 2 is
    // parameter 1.
    std::size_t parameter = 0;
    for (std::size_t i = 0; i < field; ++i)
        parameter += layout[i].kind == BlobField::Parameter ? 1 : 0;
    return parameter < node.parameterCount() ? node.parameter(parameter) : nullptr;
}

bool setComponent(Operator* component, std::int32_t number)
{
    if (auto* f = dynamic_cast<FloatOperator*>(component)) {
        f->setValue(fixed24Value(number));
        return true;
    }
    if (auto* i = dynamic_cast<IntOperator*>(component)) {
        i->setValue(number);
        return true;
    }
    return false;
}

} // namespace

AnimationOperator* fieldCurve(Operator& node, std::size_t field, std::size_t component)
{
    const ParameterSource* source = sourceOf(holderOf(node, field));
    return source ? dynamic_cast<AnimationOperator*>(source->curve(component)) : nullptr;
}

bool setFieldConstant(Operator& node, std::size_t field, std::span<const std::int32_t> numbers)
{
    Operator* holder = holderOf(node, field);
    if (!holder)
        return false;
    if (dynamic_cast<BasicOperator*>(holder)) {
        if (numbers.size() != holder->parameterCount())
            return false;
        // All components are checked before the first is written, so one of another kind leaves
        // the whole field unchanged.
        for (std::size_t i = 0; i < numbers.size(); ++i)
            if (!dynamic_cast<FloatOperator*>(holder->parameter(i)) && !dynamic_cast<IntOperator*>(holder->parameter(i)))
                return false;
        for (std::size_t i = 0; i < numbers.size(); ++i)
            setComponent(holder->parameter(i), numbers[i]);
        return true;
    }
    return numbers.size() == 1 && setComponent(holder, numbers[0]);
}

} // namespace zf
