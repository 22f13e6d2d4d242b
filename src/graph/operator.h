#pragma once
// Operator: a node of the lazily evaluated graph.
//
// A change enters the graph only through invalidate(), which raises the change counter,
// marks the operator dirty and recurses into its outputs; nothing is computed then.
// Results are computed when a consumer pulls: it calls the producer's execute(), which
// returns at once while the producer is clean and otherwise pulls the producer's own inputs
// and parameters first.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

#include "graph/demo_context.h"
#include "graph/execution_profile.h"
#include "graph/type_ids.h"

namespace zf {

class BlobReader;
class DemoContext;
class FloatOperator;
class ArrayOperator;

// A word a project source may write for a number an integer parameter takes (a blend mode, a
// GL enumerant): the text format reads and prints the word, the blob keeps the number.
struct NamedValue {
    const char* name;
    int value;
};
using NamedValues = std::span<const NamedValue>;

// What a project source gets for a field it leaves out: one number for a float or an integer,
// one per component for a vector or a colour (channels 0-255), as a source would write them.
// Components not listed are 0.
struct FieldDefault {
    std::array<float, 4> values{};

    constexpr FieldDefault() = default;
    constexpr FieldDefault(std::initializer_list<float> list)
    {
        std::copy_n(list.begin(), std::min(list.size(), values.size()), values.begin());
    }
};

// Item index (from 1, in blob order) -> operator. Entry 0 is never used.
using ItemTable = std::vector<class Operator*>;

// One field of what an operator's load reads from the blob, in order. The loader, the
// project compiler and decompiler and the tools all go by this layout.
struct BlobField {
    enum Kind : std::uint8_t {
        Parameter, // the next parameter's encoding (mode byte, then constant, curves or link)
        OwnValue,  // a float node's encoding of its own value
        Int32,     // a raw int32
        String,    // a zero-terminated string
        Pixels,    // width x height x 4 bytes, sized by the two Int32 fields before it
    };
    Kind kind;
    const char* name; // for parameters, the parameter's name
    const char* note = ""; // for the other fields: what it means, for the class reference
    std::int32_t fallback = 0; // an Int32 field a source leaves out
};

class Operator;
inline void executeOperator(Operator& op);

class Operator {
public:
    // Joins the current demo context (see demo_context.h).
    Operator();
    virtual ~Operator();
    Operator(const Operator&) = delete;
    Operator& operator=(const Operator&) = delete;

    // Brings the result up to date; concrete classes start with `if (!isDirty()) return;`.
    virtual void execute() {}
    virtual bool isDirty() const { return dirty_; }
    // Counter + 1, dirty, then invalidate every output in order. No deduplication: an
    // operator reached along k paths is invalidated k times.
    virtual void invalidate();
    virtual void clearDirty() { dirty_ = false; }
    virtual int getTypeId() const = 0;
    // Reads this operator's data from the blob, field by field as blobLayout() says:
    // parameters load themselves, other fields go to loadField.
    virtual void load(BlobReader& in);
    // What load reads, in order; by default every parameter.
    virtual std::vector<BlobField> blobLayout() const;
    // Connects parameter links against the item table; by default each parameter in order.
    virtual void resolveLinks(const ItemTable& items);

    // Cheap class tests for the places that need them on hot paths.
    virtual FloatOperator* asFloat() { return nullptr; }
    virtual ArrayOperator* asArray() { return nullptr; }

    // True for classes whose result depends on how often and in which order they were
    // executed (a follower, a history): precalculation computes what reads them in the one
    // order the main thread would.
    virtual bool keepsState() const { return false; }

    int getChangeCounter() const { return changeCounter_; }

    // The context of the project this operator belongs to: its time, resolution, timeline.
    DemoContext& context() const { return *context_; }

    std::size_t parameterCount() const { return parameters_.size(); }
    Operator* parameter(std::size_t i) const { return parameters_[i].get(); }
    const char* parameterName(std::size_t i) const { return parameterNames_[i]; }
    // The words parameter i may be written with, empty for most.
    NamedValues parameterValues(std::size_t i) const { return parameterValues_[i]; }
    // What parameter i means, and its unit ("" when the class says nothing).
    const char* parameterNote(std::size_t i) const { return parameterNotes_[i]; }
    // What parameter i is when a source leaves it out.
    const FieldDefault& parameterDefault(std::size_t i) const { return parameterDefaults_[i]; }

    // Ordered inputs (input 0 is the main source of most classes) and the operators that
    // depend on this one. Connections are made in both directions at once (connect below).
    std::vector<Operator*> inputs;
    std::vector<Operator*> outputs;

    // Input i as a T (a family base such as BitmapOperator, or a class), or nullptr when there
    // is no input i or it is of another class. Nothing is executed.
    template <class T>
    T* input(std::size_t i) const
    {
        return i < inputs.size() ? dynamic_cast<T*>(inputs[i]) : nullptr;
    }
    // The way an operator pulls an input: input i as a T, brought up to date first (executed
    // when dirty); nullptr as for input().
    template <class T>
    T* pull(std::size_t i)
    {
        T* in = input<T>(i);
        if (in && in->isDirty())
            executeOperator(*in);
        return in;
    }
    // For classes that take exactly one input: that input as a T, pulled; nullptr when there
    // are more or fewer inputs or it is of another class.
    template <class T>
    T* pullOnlyInput()
    {
        return inputs.size() == 1 ? pull<T>(0) : nullptr;
    }

protected:
    // Creates a parameter owned by this operator, in declaration order, and makes this
    // operator one of its outputs so that a parameter change invalidates its owner.
    // `note` says what the parameter means and in which unit, for the class reference.
    // `fallback` is what a source that leaves it out gets: something that shows, beside its note.
    template <class P>
    P* addParameter(const char* name, const char* note, FieldDefault fallback = {})
    {
        return addParameter<P>(name, NamedValues{}, note, fallback);
    }
    template <class P>
    P* addParameter(const char* name, NamedValues values = {}, const char* note = "", FieldDefault fallback = {})
    {
        auto param = std::make_unique<P>();
        P* raw = param.get();
        raw->outputs.push_back(this);
        parameters_.push_back(std::move(param));
        parameterNames_.push_back(name);
        parameterValues_.push_back(values);
        parameterNotes_.push_back(note);
        parameterDefaults_.push_back(fallback);
        return raw;
    }

    // Counter + 1 and dirty, without walking the outputs.
    void markChanged();

    // Reads field `index` of blobLayout() for the fields that are not parameters.
    virtual void loadField(std::size_t index, BlobReader& in);

private:
    DemoContext* context_;
    std::vector<std::unique_ptr<Operator>> parameters_;
    std::vector<const char*> parameterNames_;
    std::vector<NamedValues> parameterValues_;
    std::vector<const char*> parameterNotes_;
    std::vector<FieldDefault> parameterDefaults_;
    bool dirty_ = true;
    int changeCounter_ = 1;
};

inline ProfileScope::ProfileScope(Operator& op) : profiler_(op.context().profiler), op_(op)
{
    if (profiler_)
        profiler_->enter(op_);
}

// op.execute(), reported to the installed profiler: the way to execute an input or a
// source outside pull().
inline void executeOperator(Operator& op)
{
    const ProfileScope scope(op);
    op.execute();
}

// Makes `producer` the last input of `consumer` and `consumer` an output of `producer`.
void connect(Operator& producer, Operator& consumer);
// Inserts `producer` into the inputs of `consumer` before `position` (appends when the
// position is at or beyond the input count) and makes `consumer` its output.
void insertInput(Operator& consumer, std::size_t position, Operator& producer);

// The operator at item index `index`, or a BlobError at `offset` when the index is out of
// range or names no operator. `what` says what the index is for.
Operator& lookupItem(const ItemTable& items, int index, std::size_t offset, const char* what);

// The value of a float-producing operator (pulled through getValue); 0 for any other class.
float floatValueOf(Operator* op);

} // namespace zf
