// Random documents of every class the build (and the stand-ins) offer survive the way from
// blob to text and back, byte for byte, whatever their numbers.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "decompiler_test_classes.h"
#include "project/text_format/blob_encoder.h"
#include "project/text_format/project_decompiler.h"
#include "project/text_format/source_numbers.h"
#include "project/text_format/source_parser.h"

namespace zf {
namespace {

// Builds a document from a seed using the layouts of a catalog. Values are random, but the
// structure respects what the readers demand: references name existing items, curve keys are in
// time order, strings hold no zero byte and pixel blocks match their sizes. The catalog is kept by
// reference and must outlive the object.
class RandomDocument {
public:
    RandomDocument(const OperatorCatalog& catalog, unsigned seed) : catalog_(catalog), rng_(seed)
    {
        // Ids without a layout are passed over. At least one class must remain, since node() picks
        // an index from 0 to size - 1.
        for (int id = firstNodeTypeId; id <= lastTypeId; ++id)
            if (catalog_.layout(id))
                classes_.push_back(id);
    }

    doc::Document make()
    {
        doc::Document document;
        if (chance(3))
            document.loadingScreen = section();
        document.graph = section();
        // Entry 0 of the item table stands for no node, so the highest valid item number is the
        // size less one. The graph has to be complete before this is counted.
        const int items = static_cast<int>(doc::itemTable(document.graph).size()) - 1;
        for (int t = pick(0, 3); t > 0; --t) {
            doc::Track track;
            for (int c = pick(1, 3); c > 0; --c)
                track.clips.push_back({ref(items), fixed(), fixed(), fixed(), nonZeroFixed(), {}});
            document.timeline.push_back(track);
        }
        // Six bindings are the least a blob may have, and each has to name an item.
        for (int i = 0; i < 6; ++i)
            document.settings.push_back({ref(items), {}});
        // Bindings past the sixth are plain numbers, so they may take any value, whether or not an
        // item has that number.
        for (int i = pick(0, 2); i > 0; --i)
            document.settings.push_back({doc::Ref{"", integer(), {}, 0}, {}});
        return document;
    }

private:
    // Both ends are included, and low must not exceed high.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
    bool chance(int oneIn) { return pick(1, oneIn) == 1; }
    // Half of the draws stay near zero, where defaults and small cases lie and which the full
    // range would hardly ever hit.
    std::int32_t integer() { return chance(2) ? pick(-3, 3) : pick(INT32_MIN, INT32_MAX); }
    std::int32_t fixed() { return chance(2) ? pick(-4096, 4096) : pick(fixed24Min, fixed24Max); }
    // A clip's scale divides its time: the loader refuses 0.
    std::int32_t nonZeroFixed()
    {
        const std::int32_t value = fixed();
        return value != 0 ? value : 1;
    }
    doc::Ref ref(int items) { return doc::Ref{"", pick(1, items), {}, 0}; }

    // Works in two passes: the nodes are made first, and only then are linked fields given their
    // targets, because the number of items is not known until the last root exists. Links can
    // therefore point forwards, backwards or at their own node.
    doc::Section section()
    {
        doc::Section s;
        for (int n = pick(1, 4); n > 0; --n)
            s.roots.push_back(node(0));
        const int items = static_cast<int>(doc::itemTable(s).size()) - 1;
        doc::forEachNode(s, [&](doc::Node& n, int) {
            for (doc::Field& f : n.fields)
                if (f.mode == ModeLinked)
                    f.link = ref(items);
        });
        const std::int32_t positions[] = {0, 1, 2, 99, INT32_MAX};
        for (int n = pick(0, 4); n > 0; --n)
            s.links.push_back({ref(items), ref(items), positions[pick(0, 4)], {}});
        return s;
    }

    // Roots are at depth 0 and nodes at depth 3 get no children, so a tree has at most four
    // levels.
    doc::Node node(int depth)
    {
        doc::Node n;
        n.typeId = classes_[pick(0, static_cast<int>(classes_.size()) - 1)];
        const ClassLayout& layout = *catalog_.layout(n.typeId);
        // Holds indexes into the layout's fields, collected beforehand because a size field is
        // filled before the pixel field that refers to it.
        std::set<int> sizes; // the int32 fields that size a pixel block stay small
        for (const LayoutField& entry : layout.fields)
            if (entry.kind == BlobField::Pixels)
                sizes.insert({entry.widthField, entry.heightField});
        // Fields are added in layout order and the unfinished node is passed along, so that a
        // pixel field can read the sizes already drawn.
        for (std::size_t i = 0; i < layout.fields.size(); ++i)
            n.fields.push_back(field(layout.fields[i], sizes.count(static_cast<int>(i)) != 0, n));
        for (int c = depth < 3 ? pick(0, 3) : 0; c > 0; --c)
            n.children.push_back(node(depth + 1));
        return n;
    }

    doc::Field field(const LayoutField& entry, bool pixelSize, const doc::Node& n)
    {
        doc::Field f;
        switch (entry.kind) {
        case BlobField::Parameter:
        case BlobField::OwnValue:
            // Draws constant, animated or linked. Of the two loops below at most one runs; a
            // linked field stays empty until section() sets its link.
            f.mode = static_cast<std::uint8_t>(pick(0, 2));
            for (std::size_t i = 0; f.mode == ModeConstant && i < entry.shape.componentCount(); ++i)
                f.numbers.push_back(number(entry.shape.number));
            for (std::size_t i = 0; f.mode == ModeAnimated && i < entry.shape.componentCount(); ++i)
                f.curves.push_back(curve());
            break;
        case BlobField::Int32:
            // Sizes from 0 to 3 keep a block within 3 x 3 x 4 = 36 bytes and include the empty
            // picture.
            f.numbers.push_back(pixelSize ? pick(0, 3) : integer());
            break;
        case BlobField::String:
            // Zero is left out because it ends a string in the blob.
            for (int i = pick(0, 12); i > 0; --i)
                f.text += static_cast<char>(pick(1, 255));
            break;
        case BlobField::Pixels:
            for (int i = n.fields[entry.widthField].numbers[0] * n.fields[entry.heightField].numbers[0] * 4; i > 0; --i)
                f.pixels.push_back(static_cast<std::uint8_t>(chance(4) ? 0 : pick(0, 255)));
            break;
        }
        return f;
    }

    std::int32_t number(NumberKind kind)
    {
        return kind == NumberKind::Fixed ? fixed() : kind == NumberKind::Int ? integer() : pick(0, 255);
    }

    doc::Curve curve()
    {
        doc::Curve c;
        c.before = pick(0, 3);
        c.after = pick(0, 3);
        // At least one key, in time order: the readers take no other curve.
        for (int k = pick(1, 4); k > 0; --k) {
            doc::Key key{fixed(), fixed(), fixed(), fixed(), fixed(), 0, 0, {}};
            key.inKind = static_cast<std::uint8_t>(pick(0, 3));
            key.outKind = static_cast<std::uint8_t>(pick(0, 3));
            c.keys.push_back(key);
        }
        // Keys may share a time; a stable sort leaves those in the order they were drawn.
        std::stable_sort(c.keys.begin(), c.keys.end(),
                         [](const doc::Key& a, const doc::Key& b) { return a.time < b.time; });
        return c;
    }

    const OperatorCatalog& catalog_;
    std::mt19937 rng_;
    std::vector<int> classes_;
};

// Goes from document to blob to text and back. The blobs must match byte for byte and the second
// text must equal the first. A failed ASSERT ends only this call, so the remaining seeds still
// run, and the message names the seed that rebuilds the document.
void expectRoundTrips(const OperatorCatalog& catalog, unsigned seed)
{
    const std::vector<std::uint8_t> blob = encodeDocument(RandomDocument(catalog, seed).make(), catalog).bytes;
    const DecompiledProject project = decompileProject(blob, catalog);
    ASSERT_TRUE(project.warnings.empty());
    const doc::Document parsed = parseSource(project.text, "random.zfp", catalog);
    const std::vector<std::uint8_t> again = encodeDocument(parsed, catalog).bytes;
    ASSERT_EQ(again, blob) << "seed " << seed << "\n" << project.text;
    ASSERT_EQ(decompileProject(again, catalog).text, project.text) << "seed " << seed;
}

TEST(DecompilerRandomTest, ClassesOfTheBuildRoundTrip)
{
    for (unsigned seed = 1; seed <= 200; ++seed)
        expectRoundTrips(OperatorCatalog::standard(), seed);
}

TEST(DecompilerRandomTest, EveryFieldKindRoundTrips)
{
    const test::StandInCatalog catalog;
    for (unsigned seed = 1; seed <= 200; ++seed)
        expectRoundTrips(catalog, seed);
}

} // namespace
} // namespace zf
