/*
 * Decodes a blob from front to back into a document, then checks that its references name existing
 * nodes. The sections, the timeline and the settings are read by one cursor, so the order of the
 * calls is the order of the format. References keep the byte offset they were read from, which
 * lets the checks at the end still point at the place in the blob. Oddities that do not prevent
 * decoding become warnings, while the rest stops the decoding with an error. Nodes get their
 * labels last, once the document has passed its checks.
 */
#include "project/text_format/blob_decoder.h"

#include "graph/blob_reader.h"
#include "graph/blob_records.h"
#include "project/project_loader.h"
#include "project/text_format/node_labels.h"
#include "project/text_format/vocabulary.h"

namespace zf {

namespace {

// Serves for one decode: the cursor in in_ only moves forward through the blob. The catalog and
// the result are held by reference and must outlive the decoder.
class BlobDecoder {
public:
    BlobDecoder(std::span<const std::uint8_t> blob, const OperatorCatalog& catalog, DecodedBlob& out)
        : in_(blob), catalog_(catalog), out_(out)
    {
    }

    void decode()
    {
        doc::Document& document = out_.document;
        if (blob::readLoadingScreenMarker(in_))
            document.loadingScreen = readSection();
        // Taken before the field is read, so that the warning below points at the field itself.
        const std::size_t lengthAt = in_.position();
        const std::int32_t length = in_.readInt32();
        document.graph = readSection();
        readTimeline(document.timeline);
        readSettings(document.settings);
        blob::expectEnd(in_);
        // Compared with the size of the whole blob, not of the graph alone. A mismatch only warns,
        // since no read here depends on the field.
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
        // The operator limit holds for each section separately, so the loading screen's nodes do
        // not count against the graph's.
        nodeCount_ = 0;
        section.roots = readNodeList(1);
        readLinks(section.links);
        return section;
    }

    // Nodes nest through readNodeList and readNode, so what each level keeps on the stack is
    // kept small: the node's own reading happens in a call that returns first.
    std::vector<doc::Node> readNodeList(int depth)
    {
        // A negative count leaves the loop below without a turn, so the list comes out empty.
        const std::int32_t count = readNodeListCount();
        std::vector<doc::Node> nodes;
        for (std::int32_t i = 0; i < count; ++i) {
            nodes.emplace_back();
            readNodeHead(depth, nodes.back());
            // Children follow their parent's fields directly, before the next sibling. A root with
            // two leaves is stored as count 1, root, count 2, first leaf, count 0, second leaf,
            // count 0. This level's vector does not grow during the recursion, so the node stays
            // where it is.
            nodes.back().children = readNodeList(depth + 1);
        }
        return nodes;
    }

    // Kept out of line so that the strings built for the warning take no room in readNodeList's
    // frame, which is repeated at each depth.
    [[gnu::noinline]] std::int32_t readNodeListCount()
    {
        const std::size_t at = in_.position();
        const std::int32_t count = blob::readNodeCount(in_);
        if (count < 0)
            warn(at, "a negative node count (" + std::to_string(count) + ") means no nodes; written as none");
        return count;
    }

    // The node's type id and fields.
    [[gnu::noinline]] void readNodeHead(int depth, doc::Node& node)
    {
        const std::size_t at = in_.position();
        node.typeId = in_.readInt32();
        // Both limits are tested before the fields are read and before readNodeList goes a level
        // deeper, so a blob cannot drive the recursion past maxNodeDepth + 1 lists.
        if (++nodeCount_ > maxOperatorsPerSection)
            BlobReader::failAt(at, "more than " + std::to_string(maxOperatorsPerSection) + " operators in one section");
        if (depth > doc::maxNodeDepth)
            BlobReader::failAt(at, "nodes nest more than " + std::to_string(doc::maxNodeDepth) +
                                       " deep, more than a source can hold");
        const ClassLayout* layout = catalog_.layout(node.typeId);
        if (!layout) {
            // Only picks the message: a type that is known but has no layout in this catalog is
            // told apart from an id that means nothing.
            const TypeInfo* type = findType(node.typeId);
            if (type && node.typeId >= firstNodeTypeId)
                BlobReader::failAt(at, "type id " + std::to_string(node.typeId) + " (" + type->name +
                                           ") is not supported: this build lacks that class");
            BlobReader::failAt(at, "unknown type id " + std::to_string(node.typeId));
        }
        // Each field is stored before the next is read, because a picture looks up its width and
        // height among the node's earlier fields.
        for (const LayoutField& entry : layout->fields)
            node.fields.push_back(readField(entry, node, *layout));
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
            // widthField and heightField must index fields that come earlier in the layout and
            // hold at least one number.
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
        // A constant stores one number per component and an animated parameter one curve per
        // component, but a link is a single index however many components the parameter has.
        if (field.mode == ModeConstant) {
            for (std::size_t i = 0; i < components; ++i)
                field.numbers.push_back(readNumber(entry.shape.number));
        } else if (field.mode == ModeAnimated) {
            for (std::size_t i = 0; i < components; ++i)
                field.curves.push_back(toDocument(blob::readCurve(in_)));
        } else if (field.mode == ModeLinked) {
            // The position is noted before the index is read, so that checkRef can report where
            // the index stands.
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
            // Fixed-point numbers stay whole steps rather than becoming floats, so decoding rounds
            // nothing and the three kinds share one list of integers.
            return in_.readFixed24Steps();
        case NumberKind::Int:
            return in_.readInt32();
        case NumberKind::Byte:
            return in_.readByte();
        }
        return 0;
    }

    static doc::Curve toDocument(const blob::CurveRecord& record)
    {
        doc::Curve curve;
        curve.before = record.before;
        curve.after = record.after;
        for (const blob::KeyRecord& r : record.keys) {
            doc::Key key;
            key.time = r.time;
            key.value = r.value;
            key.tension = r.tension;
            key.bias = r.bias;
            key.continuity = r.continuity;
            key.inKind = r.inKind;
            key.outKind = r.outKind;
            curve.keys.push_back(key);
        }
        return curve;
    }

    static doc::Ref ref(std::size_t offset, std::int32_t index)
    {
        doc::Ref r;
        r.offset = offset;
        r.index = index;
        return r;
    }

    void readPixels(doc::Field& field, std::int32_t width, std::int32_t height)
    {
        // Negative sizes must go first: converted to unsigned below, they would turn into enormous
        // ones.
        if (width < 0 || height < 0)
            in_.fail("a picture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels");
        // Four bytes per pixel, counted in 64 bits: even two sizes of 2^31 - 1 give a product
        // below 2^64, so it cannot wrap round and pass the next check. A 256 x 256 picture needs
        // 262144 bytes.
        const std::uint64_t bytes = std::uint64_t(width) * std::uint64_t(height) * 4;
        if (bytes > in_.remaining())
            in_.fail("a picture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels needs " +
                     std::to_string(bytes) + " bytes but only " + std::to_string(in_.remaining()) + " follow");
        const std::span<const std::uint8_t> pixels = in_.readBytes(static_cast<std::size_t>(bytes));
        field.pixels.assign(pixels.begin(), pixels.end());
    }

    void readLinks(std::vector<doc::Link>& links)
    {
        blob::readLinks(in_, [&](const blob::LinkRecord& r) {
            doc::Link link;
            link.target = ref(r.offset, r.target);
            // The source index comes right after the four bytes of the target index.
            link.source = ref(r.offset + 4, r.source);
            link.position = r.position;
            links.push_back(link);
        });
    }

    void readTimeline(std::vector<doc::Track>& tracks)
    {
        // Collects the clips of the track being read; the second callback below hands it over when
        // the track ends.
        doc::Track track;
        auto onClip = [&](const blob::ClipRecord& r) {
            doc::Clip clip;
            clip.root = ref(r.at, r.root);
            clip.start = r.start;
            clip.end = r.end;
            clip.offset = r.offset;
            clip.scale = r.scale;
            track.clips.push_back(clip);
        };
        blob::readTimeline(in_, onClip, [&] {
            tracks.push_back(std::move(track));
            // A moved-from track has no promised content, so it is set to empty before the next
            // track's clips arrive.
            track = {};
        });
    }

    void readSettings(std::vector<doc::Binding>& settings)
    {
        for (const blob::BindingRecord& r : blob::readSettingBindings(in_)) {
            doc::Binding binding;
            binding.node = ref(r.offset, r.index);
            settings.push_back(binding);
        }
    }

    // Every reference must name a node of its section, except setting bindings past the
    // sixth, which the loader never looks at and which keep their number.
    void checkReferences(doc::Document& document)
    {
        if (document.loadingScreen)
            checkSection(*document.loadingScreen);
        // Clips and settings are checked against the graph's items, not the loading screen's.
        const int items = checkSection(document.graph);
        for (const doc::Track& track : document.timeline)
            for (const doc::Clip& clip : track.clips)
                checkRef(clip.root, items, "a clip's root");
        for (std::size_t i = 0; i < document.settings.size() && i < settingWords.size(); ++i)
            checkRef(document.settings[i].node, items, "a setting binding");
    }

    int checkSection(const doc::Section& section)
    {
        // Entry 0 of the table is no operator, so a table of four entries allows the references 1
        // to 3.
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
    // Nodes read so far in the current section, at all depths together.
    int nodeCount_ = 0;
};

} // namespace

// The result is built in a local, so when decoding throws the caller gets no half-filled document.
DecodedBlob decodeBlob(std::span<const std::uint8_t> blob, const OperatorCatalog& catalog, bool labelEveryNode)
{
    DecodedBlob out;
    BlobDecoder(blob, catalog, out).decode();
    labelNodes(out.document, labelEveryNode);
    return out;
}

} // namespace zf
