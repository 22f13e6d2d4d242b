/*
 * Holds one float that is recomputed on demand. Loading either sets a constant or records a link,
 * resolveLinks() later turns the link into the single input, and getValue() runs execute() so that
 * a dirty node refreshes before it answers.
 */
#include "graph/float_operator.h"

#include <string>

#include "graph/blob_reader.h"

namespace zf {

FloatOperator::FloatOperator() = default;
FloatOperator::~FloatOperator() = default;

void FloatOperator::execute()
{
    if (!isDirty())
        return;
    if (inputs.size() == 1)
        value_ = floatValueOf(inputs[0]);
    clearDirty();
}

std::vector<BlobField> FloatOperator::blobLayout() const
{
    // Derived classes inherit this method, so the type id decides whether the node's own value is
    // a field; load() makes the same test, which keeps both in step.
    if (getTypeId() != int(TypeId::FloatOperator))
        return Operator::blobLayout();
    return {{BlobField::OwnValue, "value", "the float: a number, a curve over the clip's time, or a link"}};
}

void FloatOperator::load(BlobReader& in)
{
    if (getTypeId() != int(TypeId::FloatOperator)) {
        Operator::load(in);
        return;
    }
    Operator* self = this;
    if (readParameterSource(in, source_, {&self, 1}) == ModeConstant)
        setValue(in.readFixed24());
}

void FloatOperator::resolveLinks(const ItemTable& items)
{
    resolveFloatLink(*this, source_, items);
    Operator::resolveLinks(items);
}

float FloatOperator::getValue()
{
    execute();
    return value_;
}

void FloatOperator::setValue(float x)
{
    // While the node has a single input, the next execute() that finds it dirty replaces x with
    // that input's value.
    value_ = x;
    invalidate();
}

void resolveFloatLink(Operator& parameter, const ParameterSource& source, const ItemTable& items)
{
    if (source.linkIndex == -1)
        return;
    Operator& target = lookupItem(items, source.linkIndex, source.linkOffset, "a parameter link");
    if (!target.asFloat()) {
        const TypeInfo* type = findType(target.getTypeId());
        BlobReader::failAt(source.linkOffset,
                           "a parameter link names item " + std::to_string(source.linkIndex) +
                               " (" + (type ? type->name : "?") +
                               "), which gives no float value");
    }
    connect(target, parameter);
}

} // namespace zf
