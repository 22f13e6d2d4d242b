#pragma once
// IntOperator: one integer parameter, constant, animated or linked to a float operator.

#include <cstdint>

#include "graph/operator.h"
#include "graph/parameter_source.h"

namespace zf {

class IntOperator : public Operator {
public:
    int getTypeId() const override { return int(TypeId::IntOperator); }
    // With exactly one input: the input's value + 0.5 in double precision, truncated.
    void execute() override;
    void load(BlobReader& in) override;
    void resolveLinks(const ItemTable& items) override;

    virtual int getValue();
    virtual void setValue(int n);

    int linkIndex() const { return source_.linkIndex; }
    const ParameterSource& source() const { return source_; }

private:
    std::int32_t value_ = 0;
    ParameterSource source_;
};

} // namespace zf
