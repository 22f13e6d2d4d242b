// Every class's blob layout must describe exactly what its load reads: random valid data
// generated from the layout loads and ends exactly where the data ends.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "graph/parameter_source.h"
#include "graph/blob_reader.h"
#include "graph/blob_writer.h"
#include "project/factory.h"

namespace zf {
namespace {

// How many components a parameter of each kind has, and whether they are integers.
struct KindShape {
    int components;
    bool integer;
    bool bytes; // colour constants are 4 bytes
};

// An unknown kind is reported as a failure without stopping the test. The zero components returned
// then let parameter() write a mode byte and no values.
KindShape shapeOf(int kind)
{
    switch (TypeId(kind)) {
    case TypeId::FloatOperator: return {1, false, false};
    case TypeId::IntOperator: return {1, true, false};
    case TypeId::ColorOperator: return {4, true, true};
    case TypeId::Vector2FloatOperator: return {2, false, false};
    case TypeId::Vector2IntOperator: return {2, true, false};
    case TypeId::Vector3FloatOperator: return {3, false, false};
    case TypeId::Vector3IntOperator: return {3, true, false};
    case TypeId::Vector4FloatOperator: return {4, false, false};
    default: ADD_FAILURE() << "parameter of unknown kind " << kind; return {0, false, false};
    }
}

// Draws from one seeded generator in the order the fields are written, so adding, removing or
// reordering a draw changes the data after it for the same seed.
class RandomBlob {
public:
    explicit RandomBlob(unsigned seed) : rng_(seed) {}

    // Both ends are included: pick(0, 3) can give 0, 1, 2 or 3.
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    void curve(BlobWriter& w)
    {
        w.int32(pick(0, 3));
        w.int32(pick(0, 3));
        // At least one key, so a curve without keys is not covered here.
        const int keys = pick(1, 4);
        w.int32(keys);
        for (int k = 0; k < keys; ++k) {
            // The first number of the keys rises by a half: three keys get 0, 0.5 and 1.
            w.fixed24(k * 0.5);
            for (int i = 0; i < 4; ++i)
                w.fixed24(pick(-4096, 4096) / 1024.0);
            w.byte(static_cast<std::uint8_t>(pick(0, 3)));
            w.byte(static_cast<std::uint8_t>(pick(0, 3)));
        }
    }

    // A constant, an animation or an unknown mode; links need an item table and are left out.
    void parameter(BlobWriter& w, int kind)
    {
        const KindShape s = shapeOf(kind);
        // Gives 0, 1 or 3, each about a third of the time: a first draw of 2 becomes 3, otherwise
        // a second draw picks 0 or 1. Mode 2, the link, cannot come out.
        const int mode = pick(0, 2) == 2 ? 3 : pick(0, 1);
        w.byte(static_cast<std::uint8_t>(mode));
        // Mode 3 matches neither branch, so its parameter is the mode byte alone and a load must
        // read nothing after it.
        if (mode == ModeConstant) {
            for (int i = 0; i < s.components; ++i) {
                if (s.bytes)
                    w.byte(static_cast<std::uint8_t>(pick(0, 255)));
                else if (s.integer)
                    w.int32(pick(-1000, 1000));
                else
                    w.fixed24(pick(-100000, 100000) / 1024.0);
            }
        } else if (mode == ModeAnimated) {
            // One whole curve per component, each with its own key count: a Vector3 parameter gets
            // three in a row.
            for (int i = 0; i < s.components; ++i)
                curve(w);
        }
    }

    // Walks the layout and writes random data for each field. The layout does not give a
    // parameter's kind, so it is taken from the operator's next parameter; this needs the layout
    // to list them in index order, which ParameterFieldsMatchTheParameters checks.
    std::vector<std::uint8_t> dataFor(const Operator& op)
    {
        BlobWriter w;
        std::size_t nextParameter = 0;
        int lastInts[2] = {0, 0};
        for (const BlobField& f : op.blobLayout()) {
            switch (f.kind) {
            case BlobField::Parameter: parameter(w, op.parameter(nextParameter++)->getTypeId()); break;
            // Written like a float parameter, but nextParameter stays put because this value is
            // not among the operator's parameters.
            case BlobField::OwnValue: parameter(w, int(TypeId::FloatOperator)); break;
            case BlobField::Int32:
                // Keeps the latest two integers, the older one first, as the size of a Pixels
                // field that may follow.
                lastInts[0] = lastInts[1];
                // Starting at 1 keeps a pixel block from being empty, and stopping at 5 keeps it
                // to 100 bytes at most.
                lastInts[1] = pick(1, 5);
                w.int32(lastInts[1]);
                break;
            case BlobField::String: w.string(std::string(static_cast<std::size_t>(pick(0, 12)), 'x')); break;
            case BlobField::Pixels:
                // Four bytes a pixel: after the integers 3 and 5 this writes 3 * 5 * 4 = 60 bytes.
                for (int i = 0; i < lastInts[0] * lastInts[1] * 4; ++i)
                    w.byte(static_cast<std::uint8_t>(pick(0, 255)));
                break;
            }
        }
        return w.bytes();
    }

private:
    std::mt19937 rng_;
};

TEST(BlobLayout, EveryClassReadsExactlyWhatItsLayoutDescribes)
{
    int classes = 0;
    for (int id = firstNodeTypeId; id <= lastTypeId; ++id) {
        if (!canCreateOperator(id))
            continue;
        ++classes;
        for (unsigned seed = 0; seed < 20; ++seed) {
            // A new operator for each seed, so nothing left by an earlier load can influence this
            // one.
            std::unique_ptr<Operator> op = createOperator(id);
            // The id and the loop's seed alone decide the data, so the class and seed in a failure
            // message are enough to repeat it.
            RandomBlob random(seed * 100 + static_cast<unsigned>(id));
            const std::vector<std::uint8_t> data = random.dataFor(*op);
            BlobReader in(data);
            try {
                op->load(in);
            } catch (const BlobError& e) {
                ADD_FAILURE() << findType(id)->name << " (seed " << seed << "): " << e.what();
                continue;
            }
            // Catches a load that stops early, which raises no error by itself.
            EXPECT_EQ(in.position(), data.size()) << findType(id)->name << " (seed " << seed << ")";
        }
    }
    // Without this the test would pass if the factory could create nothing.
    EXPECT_GT(classes, 0);
}

TEST(BlobLayout, ParameterFieldsMatchTheParameters)
{
    for (int id = firstNodeTypeId; id <= lastTypeId; ++id) {
        if (!canCreateOperator(id))
            continue;
        std::unique_ptr<Operator> op = createOperator(id);
        std::size_t parameters = 0;
        for (const BlobField& f : op->blobLayout()) {
            if (f.kind != BlobField::Parameter)
                continue;
            // Stops the test before parameterName() is asked for an index past the end.
            ASSERT_LT(parameters, op->parameterCount()) << findType(id)->name;
            EXPECT_STREQ(f.name, op->parameterName(parameters)) << findType(id)->name;
            ++parameters;
        }
        // The loop only finds surplus or misnamed fields; this finds parameters the layout leaves
        // out.
        EXPECT_EQ(parameters, op->parameterCount()) << findType(id)->name;
        EXPECT_EQ(op->getTypeId(), id) << "the factory made the class of the id";
    }
}

} // namespace
} // namespace zf
