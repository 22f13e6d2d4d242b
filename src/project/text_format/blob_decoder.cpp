#include "project/text_format/blob_decoder.h"

#include "graph/blob_reader.h"
#include "project/project_loader.h"
#include "project/text_format/node_labels.h"
#include "project/text_format/vocabulary.h"

namespace zf {

namespace {

constexpr std::size_t keyBytes = 17;
constexpr std::size_t linkBytes = 12;
constexpr std::size_t clipBytes = 16;

class BlobDecoder {
public:
    BlobDecoder(std::span<const std::uint8_t> blob, const OperatorCatalog& catalog, DecodedBlob& out)
        : in_(blob), catalog_(catalog), out_(out)
    {
    }

    void decode()
    {
        doc::Document& document = out_.document;
        if (in_.size() >= 4 && in_.readInt32() == loadingScreenMagic)
            document.loadingScreen = readSection();
        else
            in_.setPosition(0);
        const std::size_t lengthAt = in_.position();
        const std::int32_t length = in_.readInt32();
        document.graph = readSection();
        readTimeline(document.timeline);
        readSettings(document.settings);
        if (!in_.atEnd())
            in_.fail(std::to_string(in_.remaining()) + " byte(s) left after the setting bindings");
        if (length != static_cast<std::int64_t>(in_.size()))
            warn(lengthAt, "the length field says " + std::to_string(length) + " but the blob has " +
                               std::to_string(in_.size()) + " bytes; the source gets the real length");
        checkReferences(document);
    }

private:
    void warn(std::size_t offset, const std::string& message)
    {
        out_.warnings.push_back("byte " + std::to_string(offset) + ": " + message);
    }

    doc::Section readSection()
    {
        doc::Section section;
        nodeCount_ = 0;
        section.roots = readNodeList(1);
        readLinks(section.links);
        return section;
    }

    std::vector<doc::Node> readNodeList(int depth)
    {
        const std::size_t at = in_.position();
        const std::int32_t count = in_.readInt32();
        if (count < 0)
            warn(at, "a negative node count (" + std::to_string(count) + ") means no nodes; written as none");
        std::vector<doc::Node> nodes;
        for (std::int32_t i = 0; i < count; ++i)
            nodes.push_back(readNode(depth));
        return nodes;
    }

    doc::Node readNode(int depth)
    {
        const std::size_t at = in_.position();
        doc::Node node;
        node.typeId = in_.readInt32();
        if (++nodeCount_ > maxOperatorsPerSection)
            BlobReader::failAt(at, "more than " + std::to_string(maxOperatorsPerSection) + " operators in one section");
        if (depth > doc::maxNodeDepth)
            BlobReader::failAt(at, "nodes nest more than " + std::to_string(doc::maxNodeDepth) +
                                       " deep, more than a source can hold");
        const ClassLayout* layout = catalog_.layout(node.typeId);
        if (!layout) {
            const TypeInfo* type = findType(node.typeId);
            if (type && node.typeId >= firstNodeTypeId)
                BlobReader::failAt(at, "type id " + std::to_string(node.typeId) + " (" + type->name +
                                           ") is not supported: this build lacks that class");
            BlobReader::failAt(at, "unknown type id " + std::to_string(node.typeId));
        }
        for (const LayoutField& entry : layout->fields)
            node.fields.push_back(readField(entry, node, *layout));
        node.children = readNodeList(depth + 1);
        return node;
    }

    doc::Field readField(const LayoutField& entry, const doc::Node& node, const ClassLayout& layout)
    {
        doc::Field field;
        switch (entry.kind) {
        case BlobField::Parameter:
        case BlobField::OwnValue:
            readParameter(field, entry, layout);
            break;
        case BlobField::Int32:
            field.numbers.push_back(in_.readInt32());
            break;
        case BlobField::String:
            field.text = in_.readString();
            break;
        case BlobField::Pixels:
            readPixels(field, node.fields[entry.widthField].numbers[0], node.fields[entry.heightField].numbers[0]);
            break;
        }
        return field;
    }

    void readParameter(doc::Field& field, const LayoutField& entry, const ClassLayout& layout)
    {
        const std::size_t at = in_.position();
        field.mode = in_.readByte();
        const std::size_t components = entry.shape.componentCount();
        if (field.mode == ModeConstant) {
            for (std::size_t i = 0; i < components; ++i)
                field.numbers.push_back(readNumber(entry.shape.number));
        } else if (field.mode == ModeAnimated) {
            for (std::size_t i = 0; i < components; ++i)
                field.curves.push_back(readCurve());
        } else if (field.mode == ModeLinked) {
            field.link.offset = in_.position();
            field.link.index = in_.readInt32();
        } else {
            BlobReader::failAt(at, "'" + entry.name + "' of " + layout.name + " has mode " +
                                       std::to_string(field.mode) +
                                       "; a source can only say constant (0), curve (1) or link (2)");
        }
    }

    std::int32_t readNumber(NumberKind kind)
    {
        switch (kind) {
        case NumberKind::Fixed:
            return readFixed24Steps();
        case NumberKind::Int:
            return in_.readInt32();
        case NumberKind::Byte:
            return in_.readByte();
        }
        return 0;
    }

    std::int32_t readFixed24Steps()
    {
        const std::span<const std::uint8_t> b = in_.readBytes(3);
        const std::int32_t v = std::int32_t(b[0]) | std::int32_t(b[1]) << 8 | std::int32_t(b[2]) << 16;
        return v & 0x800000 ? v - 0x1000000 : v;
    }

    std::int32_t readMapper(const char* side)
    {
        const std::size_t at = in_.position();
        const std::int32_t kind = in_.readInt32();
        if (kind < 0 || kind >= static_cast<std::int32_t>(mapperWords.size()))
            BlobReader::failAt(at, std::string("curve mapper ") + side + " the keys is " + std::to_string(kind) +
                                       ", which has no name (0 to 3 are " + listWords(mapperWords) + ")");
        return kind;
    }

    std::uint8_t readKind()
    {
        const std::size_t at = in_.position();
        const std::uint8_t kind = in_.readByte();
        if (kind >= interpolationWords.size())
            BlobReader::failAt(at, "interpolation kind " + std::to_string(kind) + ", which has no name (0 to 3 are " +
                                       listWords(interpolationWords) + ")");
        return kind;
    }

    doc::Curve readCurve()
    {
        doc::Curve curve;
        curve.before = readMapper("before");
        curve.after = readMapper("after");
        const std::size_t at = in_.position();
        const std::int32_t count = in_.readCount("curve key count");
        if (static_cast<std::size_t>(count) > in_.remaining() / keyBytes)
            BlobReader::failAt(at, "a curve announces " + std::to_string(count) + " keys of 17 bytes but only " +
                                       std::to_string(in_.remaining()) + " bytes follow");
        for (std::int32_t i = 0; i < count; ++i) {
            doc::Key key;
            key.time = readFixed24Steps();
            key.value = readFixed24Steps();
            key.tension = readFixed24Steps();
            key.bias = readFixed24Steps();
            key.continuity = readFixed24Steps();
            key.inKind = readKind();
            key.outKind = readKind();
            curve.keys.push_back(key);
        }
        return curve;
    }

    void readPixels(doc::Field& field, std::int32_t width, std::int32_t height)
    {
        if (width < 0 || height < 0)
            in_.fail("a picture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels");
        const std::uint64_t bytes = std::uint64_t(width) * std::uint64_t(height) * 4;
        if (bytes > in_.remaining())
            in_.fail("a picture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels needs " +
                     std::to_string(bytes) + " bytes but only " + std::to_string(in_.remaining()) + " follow");
        const std::span<const std::uint8_t> pixels = in_.readBytes(static_cast<std::size_t>(bytes));
        field.pixels.assign(pixels.begin(), pixels.end());
    }

    doc::Ref readRef()
    {
        doc::Ref ref;
        ref.offset = in_.position();
        ref.index = in_.readInt32();
        return ref;
    }

    void readLinks(std::vector<doc::Link>& links)
    {
        const std::int32_t count = in_.readCount("link count");
        if (static_cast<std::size_t>(count) > in_.remaining() / linkBytes)
            in_.fail("the link table announces " + std::to_string(count) + " links of 12 bytes but only " +
                     std::to_string(in_.remaining()) + " bytes follow");
        for (std::int32_t i = 0; i < count; ++i) {
            doc::Link link;
            link.target = readRef();
            link.source = readRef();
            const std::size_t at = in_.position();
            link.position = in_.readInt32();
            if (link.position < 0)
                BlobReader::failAt(at, "negative link position " + std::to_string(link.position));
            links.push_back(link);
        }
    }

    void readTimeline(std::vector<doc::Track>& tracks)
    {
        for (;;) {
            const std::int32_t count = in_.readCount("clip count");
            if (count == 0)
                return;
            if (static_cast<std::size_t>(count) > in_.remaining() / clipBytes)
                in_.fail("a track announces " + std::to_string(count) + " clips of 16 bytes but only " +
                         std::to_string(in_.remaining()) + " bytes follow");
            doc::Track track;
            for (std::int32_t i = 0; i < count; ++i) {
                doc::Clip clip;
                clip.root = readRef();
                clip.start = readFixed24Steps();
                clip.end = readFixed24Steps();
                clip.offset = readFixed24Steps();
                clip.scale = readFixed24Steps();
                track.clips.push_back(clip);
            }
            tracks.push_back(std::move(track));
        }
    }

    void readSettings(std::vector<doc::Binding>& settings)
    {
        const std::size_t at = in_.position();
        const std::int32_t count = in_.readCount("setting binding count");
        if (count < static_cast<std::int32_t>(settingWords.size()))
            BlobReader::failAt(at, std::to_string(count) + " setting bindings, expected at least " +
                                       std::to_string(settingWords.size()));
        if (static_cast<std::size_t>(count) > in_.remaining() / 4)
            in_.fail("the setting bindings announce " + std::to_string(count) + " entries but only " +
                     std::to_string(in_.remaining()) + " bytes follow");
        for (std::int32_t i = 0; i < count; ++i)
            settings.push_back({readRef(), {}});
    }

    // Every reference must name a node of its section, except setting bindings past the
    // sixth, which the loader never looks at and which keep their number.
    void checkReferences(doc::Document& document)
    {
        if (document.loadingScreen)
            checkSection(*document.loadingScreen);
        const int items = checkSection(document.graph);
        for (const doc::Track& track : document.timeline)
            for (const doc::Clip& clip : track.clips)
                checkRef(clip.root, items, "a clip's root");
        for (std::size_t i = 0; i < document.settings.size() && i < settingWords.size(); ++i)
            checkRef(document.settings[i].node, items, "a setting binding");
    }

    int checkSection(const doc::Section& section)
    {
        const int items = static_cast<int>(itemTable(section).size()) - 1;
        for (const doc::Link& link : section.links) {
            checkRef(link.target, items, "a link's target");
            checkRef(link.source, items, "a link's source");
        }
        forEachNode(section, [&](const doc::Node& node, int) {
            for (const doc::Field& field : node.fields)
                if (field.mode == ModeLinked)
                    checkRef(field.link, items, "a parameter link");
        });
        return items;
    }

    static void checkRef(const doc::Ref& ref, int items, const char* what)
    {
        if (ref.index < 1 || ref.index > items)
            BlobReader::failAt(ref.offset, std::string(what) + " names item " + std::to_string(ref.index) +
                                               ", which is no operator (items are 1 to " + std::to_string(items) + ")");
    }

    BlobReader in_;
    const OperatorCatalog& catalog_;
    DecodedBlob& out_;
    int nodeCount_ = 0;
};

} // namespace

DecodedBlob decodeBlob(std::span<const std::uint8_t> blob, const OperatorCatalog& catalog, bool labelEveryNode)
{
    DecodedBlob out;
    BlobDecoder(blob, catalog, out).decode();
    labelNodes(out.document, labelEveryNode);
    return out;
}

} // namespace zf
