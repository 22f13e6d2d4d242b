/*
 * Turns a document tree into the bytes of a project blob in one forward pass: the loading screen's
 * section if there is one, a length, the graph's section, the timeline and the settings. Which
 * bytes a node's field takes comes from the catalog's class layout, matched to the node's fields
 * by index. Just before an element is written, its source position is noted with the current
 * offset, and sourceOf later searches these marks to lead from an offset back to a place. A
 * mismatch between document and layout ends the encoding with an exception.
 */
#include "project/text_format/blob_encoder.h"

#include <algorithm>
#include <stdexcept>

#include "graph/blob_writer.h"
#include "project/project_loader.h"

namespace zf {

namespace {

// Serves a single encode call: the writer starts empty and is never reset, and marks are appended
// to the caller's EncodedBlob, so a second call would continue the bytes of the first.
class BlobEncoder {
public:
    BlobEncoder(const OperatorCatalog& catalog, EncodedBlob& out) : catalog_(catalog), out_(out) {}

    void encode(const doc::Document& document)
    {
        if (document.loadingScreen) {
            w_.int32(loadingScreenMagic);
            writeSection(*document.loadingScreen);
        }
        // The length sits after the loading screen but counts the whole blob, with the loading
        // screen and its own four bytes included. It is known only at the end, so a 0 holds its
        // place and the offset is kept.
        const std::size_t lengthAt = w_.size();
        w_.int32(0);
        writeSection(document.graph);
        writeTimeline(document);
        writeSettings(document);
        out_.bytes = w_.bytes();
        const auto length = static_cast<std::uint32_t>(out_.bytes.size());
        // Lowest byte first: a length of 4660 (0x1234) is stored as 34 12 00 00.
        for (int i = 0; i < 4; ++i)
            out_.bytes[lengthAt + i] = static_cast<std::uint8_t>(length >> (8 * i));
    }

private:
    void mark(SourcePos pos)
    {
        if (pos.line > 0)
            out_.marks.push_back({w_.size(), pos});
    }

    void writeSection(const doc::Section& section)
    {
        mark(section.pos);
        writeNodeList(section.roots);
        w_.int32(static_cast<std::int32_t>(section.links.size()));
        for (const doc::Link& link : section.links) {
            mark(link.pos);
            w_.int32(link.target.index);
            w_.int32(link.source.index);
            w_.int32(link.position);
        }
    }

    // Recurses with writeNode, so a tree is stored depth first with a count before each list; a
    // node without children ends in a count of 0.
    void writeNodeList(const std::vector<doc::Node>& nodes)
    {
        w_.int32(static_cast<std::int32_t>(nodes.size()));
        for (const doc::Node& node : nodes)
            writeNode(node);
    }

    void writeNode(const doc::Node& node)
    {
        // The loop below pairs layout and node fields by index, so their counts must agree first.
        const ClassLayout* layout = catalog_.layout(node.typeId);
        if (!layout || layout->fields.size() != node.fields.size())
            throw std::logic_error("a node of type " + std::to_string(node.typeId) + " does not fit its class");
        mark(node.pos);
        w_.int32(node.typeId);
        for (std::size_t i = 0; i < node.fields.size(); ++i) {
            mark(node.fields[i].pos);
            writeField(layout->fields[i], node.fields[i], node);
        }
        // The node is marked again because the child count that follows would otherwise be traced
        // to its last field.
        mark(node.pos);
        writeNodeList(node.children);
    }

    // The whole node is passed along because the size of a pixel block comes from two of its other
    // fields.
    void writeField(const LayoutField& entry, const doc::Field& field, const doc::Node& node)
    {
        switch (entry.kind) {
        case BlobField::Parameter:
        case BlobField::OwnValue:
            writeParameter(entry, field);
            break;
        case BlobField::Int32:
            expectCount(field.numbers.size(), 1, entry);
            w_.int32(field.numbers[0]);
            break;
        case BlobField::String:
            if (field.text.find('\0') != std::string::npos)
                throw std::logic_error("the string '" + entry.name + "' holds a zero byte");
            w_.string(field.text);
            break;
        case BlobField::Pixels:
            expectCount(field.pixels.size(), pixelBytes(node, entry), entry);
            w_.append(field.pixels);
            break;
        }
    }

    // Four bytes per pixel, so 256 by 128 gives 131072. A negative side gives 0, which means such
    // a node must come with no pixels. Widening before the multiplication keeps the product out of
    // 32-bit signed arithmetic.
    static std::size_t pixelBytes(const doc::Node& node, const LayoutField& entry)
    {
        const std::int32_t width = node.fields.at(entry.widthField).numbers.at(0);
        const std::int32_t height = node.fields.at(entry.heightField).numbers.at(0);
        return width < 0 || height < 0 ? 0 : std::size_t(width) * std::size_t(height) * 4;
    }

    // The mode byte comes first and decides what follows: one number per component, one curve per
    // component, or the index of the linked item. For another mode the byte is all that is
    // written.
    void writeParameter(const LayoutField& entry, const doc::Field& field)
    {
        w_.byte(field.mode);
        if (field.mode == ModeConstant) {
            expectCount(field.numbers.size(), entry.shape.componentCount(), entry);
            for (std::int32_t n : field.numbers)
                writeNumber(entry.shape.number, n);
        } else if (field.mode == ModeAnimated) {
            expectCount(field.curves.size(), entry.shape.componentCount(), entry);
            for (const doc::Curve& curve : field.curves)
                writeCurve(curve);
        } else if (field.mode == ModeLinked) {
            w_.int32(field.link.index);
        }
    }

    void writeNumber(NumberKind kind, std::int32_t n)
    {
        switch (kind) {
        case NumberKind::Fixed:
            w_.fixed24Raw(n);
            break;
        case NumberKind::Int:
            w_.int32(n);
            break;
        case NumberKind::Byte:
            // The cast keeps the low eight bits, so n has to be within 0 to 255 to be stored
            // unchanged.
            w_.byte(static_cast<std::uint8_t>(n));
            break;
        }
    }

    void writeCurve(const doc::Curve& curve)
    {
        mark(curve.pos);
        w_.int32(curve.before);
        w_.int32(curve.after);
        w_.int32(static_cast<std::int32_t>(curve.keys.size()));
        for (const doc::Key& key : curve.keys) {
            mark(key.pos);
            for (std::int32_t n : {key.time, key.value, key.tension, key.bias, key.continuity})
                w_.fixed24Raw(n);
            w_.byte(key.inKind);
            w_.byte(key.outKind);
        }
    }

    void writeTimeline(const doc::Document& document)
    {
        for (const doc::Track& track : document.timeline) {
            // A count of 0 ends the timeline, so a track the author has not filled yet is not
            // stored: it plays nothing either way.
            if (track.clips.empty())
                continue;
            mark(track.pos);
            w_.int32(static_cast<std::int32_t>(track.clips.size()));
            for (const doc::Clip& clip : track.clips) {
                mark(clip.pos);
                w_.int32(clip.root.index);
                for (std::int32_t n : {clip.start, clip.end, clip.offset, clip.scale})
                    w_.fixed24Raw(n);
            }
        }
        // Traces the closing 0 to the timeline itself instead of the last clip.
        mark(document.timelinePos);
        w_.int32(0);
    }

    void writeSettings(const doc::Document& document)
    {
        mark(document.settingsPos);
        w_.int32(static_cast<std::int32_t>(document.settings.size()));
        for (const doc::Binding& binding : document.settings) {
            mark(binding.pos);
            w_.int32(binding.node.index);
        }
    }

    static void expectCount(std::size_t have, std::size_t want, const LayoutField& entry)
    {
        if (have != want)
            throw std::logic_error("'" + entry.name + "' has " + std::to_string(have) +
                                   " values where its class wants " + std::to_string(want));
    }

    const OperatorCatalog& catalog_;
    EncodedBlob& out_;
    BlobWriter w_;
};

} // namespace

SourcePos EncodedBlob::sourceOf(std::size_t offset) const
{
    // Finds the first mark beyond the offset and steps back one. With marks at 0, 4, 4 and 12,
    // offsets 4 to 11 give the second mark at 4, the innermost element starting there. An offset
    // before the first mark gives an empty SourcePos; one past the end gives the last mark's
    // place.
    auto after = std::upper_bound(marks.begin(), marks.end(), offset,
                                  [](std::size_t o, const Mark& m) { return o < m.offset; });
    return after == marks.begin() ? SourcePos{} : std::prev(after)->pos;
}

EncodedBlob encodeDocument(const doc::Document& document, const OperatorCatalog& catalog)
{
    EncodedBlob out;
    BlobEncoder(catalog, out).encode(document);
    return out;
}

} // namespace zf
