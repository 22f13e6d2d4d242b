/*
 * Carries changes through the graph and ties operators together. Invalidation runs forward along
 * the outputs and computes nothing, while floatValueOf is how a consumer pulls a number back from
 * an input. Loading takes two steps: load reads the blob in layout order, and resolveLinks
 * afterwards turns stored item indices into connections, which is why it needs the item table.
 */
#include "graph/operator.h"

#include <string>

#include "graph/demo_context.h"
#include "graph/float_operator.h"
#include "graph/blob_reader.h"

namespace zf {

// The context is fixed here, so a project's context must be the current one while its operators
// are created.
Operator::Operator() : context_(&DemoContext::current()) {}

Operator::~Operator() = default;

void Operator::markChanged()
{
    // Wraps instead of overflowing; caches only compare counters for equality.
    changeCounter_ = static_cast<int>(static_cast<unsigned>(changeCounter_) + 1u);
    dirty_ = true;
}

void Operator::invalidate()
{
    // The walk does not stop at operators that are already dirty, so the outputs must never form a
    // cycle.
    markChanged();
    // Index loop: the output list is walked as it stands at each step.
    for (std::size_t i = 0; i < outputs.size(); ++i)
        outputs[i]->invalidate();
}

void Operator::load(BlobReader& in)
{
    const std::vector<BlobField> layout = blobLayout();
    // Counts Parameter fields only: with the layout Int32, Parameter, the field at i = 1 loads
    // parameters_[0].
    std::size_t nextParameter = 0;
    for (std::size_t i = 0; i < layout.size(); ++i) {
        if (layout[i].kind == BlobField::Parameter)
            parameters_[nextParameter++]->load(in);
        else
            loadField(i, in);
    }
}

std::vector<BlobField> Operator::blobLayout() const
{
    std::vector<BlobField> layout;
    for (const char* name : parameterNames_)
        layout.push_back({BlobField::Parameter, name});
    return layout;
}

void Operator::loadField(std::size_t index, BlobReader& in)
{
    in.fail("field " + std::to_string(index) + " of " + findType(getTypeId())->name + " has no reader");
}

void Operator::resolveLinks(const ItemTable& items)
{
    for (auto& p : parameters_)
        p->resolveLinks(items);
}

void connect(Operator& producer, Operator& consumer)
{
    consumer.inputs.push_back(&producer);
    producer.outputs.push_back(&consumer);
}

void insertInput(Operator& consumer, std::size_t position, Operator& producer)
{
    if (position > consumer.inputs.size())
        position = consumer.inputs.size();
    consumer.inputs.insert(consumer.inputs.begin() + static_cast<std::ptrdiff_t>(position),
                           &producer);
    producer.outputs.push_back(&consumer);
}

Operator& lookupItem(const ItemTable& items, int index, std::size_t offset, const char* what)
{
    // A table of 4 entries accepts 1 to 3; index 0, index 4 and a null entry all fail.
    if (index <= 0 || static_cast<std::size_t>(index) >= items.size() || !items[index])
        BlobReader::failAt(offset, std::string(what) + " names item " + std::to_string(index) +
                                       ", which is no operator (items are 1 to " +
                                       std::to_string(items.empty() ? 0 : items.size() - 1) + ")");
    return *items[index];
}

float floatValueOf(Operator* op)
{
    FloatOperator* f = op ? op->asFloat() : nullptr;
    return f ? f->getValue() : 0.0f;
}

} // namespace zf
