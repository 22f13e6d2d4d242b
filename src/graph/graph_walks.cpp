/*
 * Answers which operators lie one step from another, towards its receivers or towards its sources,
 * and gathers by recursion the operators that a clip must hand its time to. The recursive walks
 * keep no record of visited operators, so they end only on a graph without cycles.
 */
#include "graph/graph_walks.h"

#include "graph/float_adapters.h"
#include "graph/float_operator.h"

namespace zf {

std::vector<Operator*> changeReceivers(Operator& op)
{
    std::vector<Operator*> receivers = op.outputs;
    if (auto* set = dynamic_cast<FloatAdapterOutputs*>(&op))
        for (std::size_t i = 0; i < set->outputCount(); ++i)
            receivers.push_back(&set->output(i));
    return receivers;
}

void collectAnimationDrivers(Operator* op, std::vector<FloatOperator*>& drivers)
{
    if (!op)
        return;
    // The driver is the curve's first input; a curve without inputs, or with one that is no float
    // operator, adds nothing.
    if (op->inputs.size() == 1 && op->inputs[0]->getTypeId() == int(TypeId::AnimationOperator)) {
        Operator* curve = op->inputs[0];
        FloatOperator* driver = curve->inputs.empty() ? nullptr : curve->inputs[0]->asFloat();
        if (driver)
            drivers.push_back(driver);
    }
    for (std::size_t i = 0; i < op->parameterCount(); ++i)
        collectAnimationDrivers(op->parameter(i), drivers);
}

std::vector<Operator*> valueSources(Operator& op)
{
    std::vector<Operator*> sources;
    for (std::size_t i = 0; i < op.parameterCount(); ++i)
        if (op.parameter(i))
            sources.push_back(op.parameter(i));
    sources.insert(sources.end(), op.inputs.begin(), op.inputs.end());
    // A nested adapter reads through its owner pointer, not its inputs, so without this step the
    // walk would miss every LocalTime behind the set.
    if (auto* component = dynamic_cast<FloatAdapter*>(&op); component && component->owner)
        sources.push_back(component->owner);
    return sources;
}

void collectLocalTimes(Operator* op, std::vector<FloatOperator*>& localTimes)
{
    if (!op)
        return;
    if (op->getTypeId() == int(TypeId::LocalTime))
        localTimes.push_back(op->asFloat());
    for (Operator* source : valueSources(*op))
        collectLocalTimes(source, localTimes);
}

} // namespace zf
