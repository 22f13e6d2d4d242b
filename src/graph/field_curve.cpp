/*
 * Looks up the animation curve of one component of a field: field index to holder, holder to
 * parameter source, source to curve. A step that finds nothing ends in nullptr.
 */
#include "graph/field_curve.h"

#include "graph/animation_operator.h"
#include "graph/basic_operator.h"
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

} // namespace

AnimationOperator* fieldCurve(Operator& node, std::size_t field, std::size_t component)
{
    const std::vector<BlobField> layout = node.blobLayout();
    if (field >= layout.size())
        return nullptr;
    Operator* holder = nullptr;
    if (layout[field].kind == BlobField::OwnValue) {
        holder = &node;
    } else if (layout[field].kind == BlobField::Parameter) {
        // Counts the Parameter fields before this one, since other kinds take no parameter slot.
        std::size_t parameter = 0;
        for (std::size_t i = 0; i < field; ++i)
            parameter += layout[i].kind == BlobField::Parameter ? 1 : 0;
        if (parameter >= node.parameterCount())
            return nullptr;
        holder = node.parameter(parameter);
    }
    // The holder is still null for other field kinds; dynamic_cast passes null through, so
    // sourceOf then answers nullptr.
    const ParameterSource* source = sourceOf(holder);
    return source ? dynamic_cast<AnimationOperator*>(source->curve(component)) : nullptr;
}

} // namespace zf
