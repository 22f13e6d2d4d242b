// libFuzzer target: the fuzzer's bytes choose a small project (classes, field values with
// hostile numbers, children, links, clips), which is written as a blob, loaded, precalculated,
// and evaluated at a few times: every root executed and every active clip drawn. A project
// the loader refuses with a BlobError is fine; anything else (a crash, a sanitizer report,
// another exception, a hang or a runaway allocation) is a bug in an operator or the loader.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "graph/blob_reader.h"
#include "graph/float_operator.h"
#include "playback/playback.h"
#include "project/text_format/blob_encoder.h"
#include "project/text_format/source_numbers.h"
#include "render/hidden_gl_context.h"

namespace {

using namespace zf;

// The input read front to back as the choices of the document below; once it runs out every
// choice takes its lowest value, so any input makes a (small) project.
class FuzzBytes {
public:
    FuzzBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint64_t bits(int count)
    {
        std::uint64_t v = 0;
        for (int i = 0; i < count; i += 8)
            v = (v << 8) | (at_ < size_ ? data_[at_++] : 0);
        return v;
    }
    template <typename T = int>
    T inRange(T low, T high)
    {
        const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low) + 1;
        const int width = span <= 0x100 ? 8 : span <= 0x10000 ? 16 : 32;
        return static_cast<T>(low + static_cast<std::int64_t>(bits(width) % span));
    }
    bool flag() { return bits(8) & 1; }
    std::int32_t any32() { return static_cast<std::int32_t>(bits(32)); }
    template <typename T, std::size_t N>
    T pick(const T (&values)[N])
    {
        return values[inRange<std::size_t>(0, N - 1)];
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// The fuzzer's bytes, read as a project document. Every choice takes bytes, so mutations of
// the input move through the classes, the numbers and the shape of the graph.
class FuzzDocument {
public:
    explicit FuzzDocument(FuzzBytes& in) : in_(in)
    {
        for (int id = firstNodeTypeId; id <= lastTypeId; ++id)
            if (catalog().layout(id))
                classes_.push_back(id);
    }

    doc::Document make()
    {
        doc::Document document;
        if (in_.flag())
            document.loadingScreen = section(false);
        document.graph = section(true);
        const int items = static_cast<int>(doc::itemTable(document.graph).size()) - 1;
        doc::Track track;
        for (int c = in_.inRange(1, 3); c > 0; --c)
            track.clips.push_back({ref(items), clipTime(), clipTime(), fixed(), fixed(), {}});
        document.timeline.push_back(track);
        // The five setting values, then the spectrum: the nodes added last for them.
        for (int i = 0; i < 6; ++i)
            document.settings.push_back({doc::Ref{"", items - 5 + i, {}, 0}, {}});
        return document;
    }

private:
    static const OperatorCatalog& catalog() { return OperatorCatalog::standard(); }

    std::int32_t integer()
    {
        static constexpr std::int32_t hostile[] = {0, 1, -1, 2, 7, 255, 256, 65535, 1 << 20, INT32_MAX, INT32_MIN};
        return in_.flag() ? in_.pick(hostile) : in_.any32();
    }
    std::int32_t fixed()
    {
        static constexpr std::int32_t hostile[] = {0, 1024, -1024, 1, -1, 512, fixed24Min, fixed24Max};
        return in_.flag() ? in_.pick(hostile)
                                 : in_.inRange<std::int32_t>(fixed24Min, fixed24Max);
    }
    // Clip times mostly within the first seconds, so that the times evaluated find them.
    std::int32_t clipTime() { return in_.flag() ? in_.inRange(0, 4 * 1024) : fixed(); }
    doc::Ref ref(int items) { return doc::Ref{"", in_.inRange(1, items), {}, 0}; }

    doc::Section section(bool withSettings)
    {
        doc::Section s;
        for (int n = in_.inRange(1, 3); n > 0; --n)
            s.roots.push_back(node(pickClass(), 0));
        if (withSettings) {
            for (int i = 0; i < 5; ++i)
                s.roots.push_back(node(int(TypeId::FloatOperator), 3));
            s.roots.push_back(node(in_.flag() ? int(TypeId::ArrayFFT) : int(TypeId::ArrayConstant), 3));
        }
        const int items = static_cast<int>(doc::itemTable(s).size()) - 1;
        doc::forEachNode(s, [&](doc::Node& n, int) {
            for (doc::Field& f : n.fields)
                if (f.mode == ModeLinked)
                    f.link = ref(items);
        });
        static constexpr std::int32_t positions[] = {0, 1, 2, 99, INT32_MAX};
        for (int n = in_.inRange(0, 4); n > 0; --n)
            s.links.push_back({ref(items), ref(items), in_.pick(positions), {}});
        return s;
    }

    int pickClass() { return classes_[in_.inRange<std::size_t>(0, classes_.size() - 1)]; }

    doc::Node node(int typeId, int depth)
    {
        doc::Node n;
        n.typeId = typeId;
        const ClassLayout& layout = *catalog().layout(typeId);
        std::vector<bool> sizesPixels(layout.fields.size(), false);
        for (const LayoutField& entry : layout.fields)
            if (entry.kind == BlobField::Pixels)
                sizesPixels[entry.widthField] = sizesPixels[entry.heightField] = true;
        for (std::size_t i = 0; i < layout.fields.size(); ++i)
            n.fields.push_back(field(layout.fields[i], sizesPixels[i], n));
        for (int c = depth < 3 ? in_.inRange(0, 3) : 0; c > 0; --c)
            n.children.push_back(node(pickClass(), depth + 1));
        return n;
    }

    doc::Field field(const LayoutField& entry, bool pixelSize, const doc::Node& n)
    {
        doc::Field f;
        switch (entry.kind) {
        case BlobField::Parameter:
        case BlobField::OwnValue:
            f.mode = static_cast<std::uint8_t>(in_.inRange(0, 2));
            for (std::size_t i = 0; f.mode == ModeConstant && i < entry.shape.componentCount(); ++i)
                f.numbers.push_back(number(entry.shape.number));
            for (std::size_t i = 0; f.mode == ModeAnimated && i < entry.shape.componentCount(); ++i)
                f.curves.push_back(curve());
            break;
        case BlobField::Int32:
            f.numbers.push_back(pixelSize ? in_.inRange(0, 3) : integer());
            break;
        case BlobField::String:
            for (int i = in_.inRange(0, 16); i > 0; --i)
                f.text += static_cast<char>(in_.inRange(1, 255)); // strings end at a zero byte
            break;
        case BlobField::Pixels:
            for (int i = n.fields[entry.widthField].numbers[0] * n.fields[entry.heightField].numbers[0] * 4; i > 0; --i)
                f.pixels.push_back(static_cast<std::uint8_t>(in_.bits(8)));
            break;
        }
        return f;
    }

    std::int32_t number(NumberKind kind)
    {
        return kind == NumberKind::Fixed ? fixed() : kind == NumberKind::Int ? integer() : static_cast<std::uint8_t>(in_.bits(8));
    }

    doc::Curve curve()
    {
        doc::Curve c;
        c.before = in_.inRange(0, 3);
        c.after = in_.inRange(0, 3);
        std::int32_t time = fixed();
        for (int k = in_.inRange(1, 4); k > 0; --k) {
            doc::Key key{time, fixed(), fixed(), fixed(), fixed(), 0, 0, {}};
            key.inKind = in_.inRange<std::uint8_t>(0, 3);
            key.outKind = in_.inRange<std::uint8_t>(0, 3);
            c.keys.push_back(key);
            time = static_cast<std::int32_t>(
                std::min<std::int64_t>(fixed24Max, std::int64_t(time) + in_.inRange(0, 4096)));
        }
        return c;
    }

    FuzzBytes& in_;
    std::vector<int> classes_;
};

void evaluate(Playback& playback, float t)
{
    Project& project = playback.project();
    const DemoContext::Scope scope(*project.context);
    project.context->setTime(t);
    for (Operator* root : project.roots)
        root->execute();
    try {
        playback.renderFrameAt(t, {32, 24});
    } catch (const FrameTimeError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static HiddenGlContext gl;
    FuzzBytes in(data, size);
    const std::vector<std::uint8_t> blob = encodeDocument(FuzzDocument(in).make()).bytes;

    DemoSettings settings;
    settings.width = 64;
    settings.height = 48;
    settings.fullScreen = false;
    std::unique_ptr<Playback> playback;
    try {
        playback = std::make_unique<Playback>(blob, settings);
    } catch (const BlobError&) {
        return 0;
    }
    if (Project& p = playback->project(); p.loadingRoot) {
        const DemoContext::Scope scope(*p.context);
        for (FloatOperator* receiver : p.loadingReceivers)
            receiver->setValue(0.5f);
        p.loadingRoot->execute();
    }
    for (float t : {0.0f, 0.75f, 2.5f, 1000.0f})
        evaluate(*playback, t);
    return 0;
}
