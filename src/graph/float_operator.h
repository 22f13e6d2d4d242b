#pragma once
// FloatOperator: one float value. A graph node of its own (a constant, a curve or a link),
// the class of every float parameter, and the base of curves, math operators, LocalTime and
// SwitchFloat.

#include "graph/operator.h"
#include "graph/parameter_source.h"

namespace zf {

class FloatOperator : public Operator {
public:
    FloatOperator();
    ~FloatOperator() override;

    int getTypeId() const override { return int(TypeId::FloatOperator); }
    // With exactly one input the value follows that input; otherwise it is kept.
    void execute() override;
    // The float node reads one encoding for its own value; the classes built on it (math
    // operators, SwitchFloat, ...) read only their parameters, as any operator does.
    void load(BlobReader& in) override;
    std::vector<BlobField> blobLayout() const override;
    void resolveLinks(const ItemTable& items) override;
    FloatOperator* asFloat() override { return this; }

    virtual float getValue();
    // Stores x and invalidates, even when x equals the current value.
    virtual void setValue(float x);

    int linkIndex() const { return source_.linkIndex; }
    const ParameterSource& source() const { return source_; }

protected:
    float value_ = 0.0f;
    ParameterSource source_;
};

// Connects a float or integer parameter's link: the linked operator becomes its single input.
void resolveFloatLink(Operator& parameter, const ParameterSource& source, const ItemTable& items);

} // namespace zf
