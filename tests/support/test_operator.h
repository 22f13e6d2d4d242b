#pragma once
// Small operators for tests: a node that counts its executes, with optional parameters.

#include "graph/float_operator.h"
#include "graph/operator.h"

namespace zf::test {

class CountingOperator : public Operator {
public:
    int getTypeId() const override { return 999; }
    void execute() override
    {
        if (!isDirty())
            return;
        ++executes;
        clearDirty();
    }
    template <class P>
    P* add(const char* name)
    {
        return addParameter<P>(name);
    }

    int executes = 0;
};

// A float node with a fixed value that does not depend on anything.
inline void setConstant(FloatOperator& op, float v) { op.setValue(v); }

} // namespace zf::test
