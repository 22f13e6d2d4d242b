#pragma once
// Float2Adapter and Float4Adapter fan their float inputs out to the components of a vector or
// colour parameter: each holds one nested FloatAdapter per component, and a parameter linked
// to the adapter takes nested adapter i as the single input of its component i.

#include <array>
#include <cstddef>

#include "graph/float_operator.h"

namespace zf {

// One component's view of its owner's input: answers the owner's input at its index, or 0
// when the owner has fewer inputs. It neither executes nor stores that value.
class FloatAdapter : public FloatOperator {
public:
    float getValue() override;
    void load(BlobReader&) override {}
    void resolveLinks(const ItemTable&) override {}

    Operator* owner = nullptr;
    int componentIndex = 0;
};

// What a vector parameter's link needs from an adapter.
class FloatAdapterOutputs : public Operator {
public:
    virtual std::size_t outputCount() const = 0;
    virtual FloatAdapter& output(std::size_t i) = 0;
};

template <std::size_t N>
class FloatAdapterSet : public FloatAdapterOutputs {
public:
    FloatAdapterSet()
    {
        for (std::size_t i = 0; i < N; ++i) {
            adapters_[i].owner = this;
            adapters_[i].componentIndex = static_cast<int>(i);
        }
    }

    // Executes each nested adapter; the adapter's own dirty flag is left as it is.
    void execute() override
    {
        for (FloatAdapter& a : adapters_)
            a.execute();
    }
    // Marks itself changed, then invalidates the nested adapters (which reach the linked
    // components). Its own output list is not walked.
    void invalidate() override
    {
        markChanged();
        for (FloatAdapter& a : adapters_)
            a.invalidate();
    }
    void load(BlobReader&) override {}
    void resolveLinks(const ItemTable&) override {}

    std::size_t outputCount() const override { return N; }
    FloatAdapter& output(std::size_t i) override { return adapters_[i]; }

private:
    std::array<FloatAdapter, N> adapters_;
};

class Float2Adapter : public FloatAdapterSet<2> {
public:
    int getTypeId() const override { return int(TypeId::Float2Adapter); }
};

class Float4Adapter : public FloatAdapterSet<4> {
public:
    int getTypeId() const override { return int(TypeId::Float4Adapter); }
};

} // namespace zf
