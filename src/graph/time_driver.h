#pragma once
// TimeDriver: a float operator that receives the global time at every DemoContext::setTime
// (and a clip's local time when its clip is drawn). It joins the context's time receivers
// when created and leaves them when destroyed. The drivers of animated parameters are plain
// TimeDrivers; LocalTime is the graph node of the same kind.

#include "graph/float_operator.h"

namespace zf {

class TimeDriver : public FloatOperator {
public:
    TimeDriver();
    ~TimeDriver() override;
};

// A clip's own time source: a node that reads nothing from the blob.
class LocalTime : public TimeDriver {
public:
    int getTypeId() const override { return int(TypeId::LocalTime); }
    void load(BlobReader&) override {}
    std::vector<BlobField> blobLayout() const override { return {}; }
    void resolveLinks(const ItemTable&) override {}
};

} // namespace zf
