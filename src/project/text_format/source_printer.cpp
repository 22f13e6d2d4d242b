/*
 * Turns a document into source text by appending lines to a single string. printSource makes a new
 * SourcePrinter for the call, which writes the loading screen if there is one, then the graph and
 * links, the timeline and the settings. Nodes are written recursively: the catalog gives the
 * layout for a node's type, and the node's fields are matched to the layout's fields by position.
 * constantText and keyOptionsText hold the wording of values and key options, and the printer uses
 * them too.
 */
#include "project/text_format/source_printer.h"

#include <algorithm>
#include <stdexcept>

#include "project/text_format/source_numbers.h"
#include "project/text_format/vocabulary.h"

namespace zf {

std::string keyOptionsText(const doc::Key& key)
{
    std::string text;
    // Puts a space between options but none in front, so keyText can test the result for empty and
    // add its own separator.
    const auto add = [&](const std::string& words) { text += (text.empty() ? "" : " ") + words; };
    if (key.inKind != 0)
        add("in " + std::string(interpolationWords.at(key.inKind)));
    if (key.outKind != 0)
        add("out " + std::string(interpolationWords.at(key.outKind)));
    // The order here is the order in the text; a zero shape value is the default and is left out.
    const std::pair<const char*, std::int32_t> shapes[] = {
        {"tension", key.tension}, {"bias", key.bias}, {"continuity", key.continuity}};
    for (const auto& [name, value] : shapes)
        if (value != 0)
            add(std::string(name) + " " + formatFixed24(value));
    return text;
}

namespace {

constexpr std::size_t pixelsPerRow = 8;

std::string hexByte(std::uint8_t b)
{
    // Yields two lowercase digits, high half first: 0xa7 gives "a7".
    const char* digits = "0123456789abcdef";
    return {digits[b >> 4], digits[b & 15]};
}

std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        // The cast makes bytes from 0x80 up compare as 128 to 255 whether or not char is signed.
        // They are then escaped one by one, so a two-byte UTF-8 character such as c3 a9 comes out
        // as \xc3\xa9 and the text stays plain ASCII.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
            out += std::string("\\") + c;
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (u < 0x20 || u >= 0x7f)
            out += "\\x" + hexByte(u);
        else
            out += c;
    }
    return out + "\"";
}

// The word for an integer constant, when its field has one for that number.
const char* nameOf(const LayoutField& entry, const std::vector<std::int32_t>& numbers)
{
    // Words stand for single numbers only; if two words share a value, the first in the list wins.
    if (!entry.shape.isScalar() || numbers.size() != 1)
        return nullptr;
    for (const NamedValue& v : entry.values)
        if (v.value == numbers[0])
            return v.name;
    return nullptr;
}

std::string constant(const ValueShape& shape, const std::vector<std::int32_t>& numbers)
{
    // Byte components run together as two hex digits each: 255, 128, 0, 255 gives #ff8000ff.
    if (shape.number == NumberKind::Byte) {
        std::string colour = "#";
        for (std::int32_t n : numbers)
            colour += hexByte(static_cast<std::uint8_t>(n));
        return colour;
    }
    std::string text;
    for (std::int32_t n : numbers) {
        const std::string number = shape.number == NumberKind::Fixed ? formatFixed24(n) : std::to_string(n);
        text += (text.empty() ? "" : ", ") + number;
    }
    return shape.isScalar() ? text : "(" + text + ")";
}

bool isDefault(const LayoutField& entry, const doc::Field& field)
{
    // True for an empty list as well, so a field without pixels counts as default.
    const auto zero = [](const auto& values) {
        return std::all_of(values.begin(), values.end(), [](auto n) { return n == 0; });
    };
    switch (entry.kind) {
    case BlobField::Parameter:
    case BlobField::OwnValue:
    case BlobField::Int32:
        // The mode must be checked along with the numbers: a linked or animated field has to be
        // printed even if its numbers equal the fallback.
        return field.mode == ModeConstant && field.numbers == entry.fallback;
    case BlobField::String:
        return field.text.empty();
    case BlobField::Pixels:
        return zero(field.pixels);
    }
    return false;
}

class SourcePrinter {
public:
    explicit SourcePrinter(const OperatorCatalog& catalog) : catalog_(catalog) {}

    std::string print(const doc::Document& document)
    {
        // The heading is written even when the section is empty, which keeps an empty loading
        // screen distinct from none. The blank line is added here because printSection ends with
        // one only at depth 0.
        if (document.loadingScreen) {
            line(0, std::string(loadingScreenWord));
            printSection(*document.loadingScreen, 1);
            blank();
        }
        printSection(document.graph, 0);
        printTimeline(document.timeline);
        printSettings(document.settings);
        return out_;
    }

private:
    void line(int depth, const std::string& text) { out_ += std::string(2 * depth, ' ') + text + '\n'; }
    void blank() { out_ += '\n'; }

    void printSection(const doc::Section& section, int depth)
    {
        if (!section.roots.empty()) {
            line(depth, std::string(graphWord));
            for (std::size_t i = 0; i < section.roots.size(); ++i) {
                // Blank lines go between root nodes, not after the last one; what follows the
                // graph adds its own.
                if (i > 0)
                    blank();
                printNode(section.roots[i], depth + 1);
            }
        }
        if (!section.links.empty()) {
            if (!section.roots.empty())
                blank();
            line(depth, std::string(linksWord));
            for (const doc::Link& link : section.links)
                line(depth + 1,
                     link.source.label + " -> " + link.target.label + " at " + std::to_string(link.position));
        }
        if (depth == 0 && (!section.roots.empty() || !section.links.empty()))
            blank();
    }

    void printNode(const doc::Node& node, int depth)
    {
        const ClassLayout* layout = catalog_.layout(node.typeId);
        // The loop below indexes both field lists with the same i, so their sizes must agree
        // before anything of the node is written.
        if (!layout || layout->fields.size() != node.fields.size())
            throw std::logic_error("a node of type " + std::to_string(node.typeId) + " does not fit its class");
        line(depth, (node.label.empty() ? "" : node.label + ": ") + layout->name);
        // Fields come before children, and both sit one level below the node's own line.
        for (std::size_t i = 0; i < node.fields.size(); ++i)
            if (!isDefault(layout->fields[i], node.fields[i]))
                printField(layout->fields[i], node.fields[i], depth + 1);
        for (const doc::Node& child : node.children)
            printNode(child, depth + 1);
    }

    void printField(const LayoutField& entry, const doc::Field& field, int depth)
    {
        const std::string head = entry.name + " = ";
        switch (entry.kind) {
        case BlobField::Parameter:
        case BlobField::OwnValue:
            printParameter(entry, field, depth);
            break;
        case BlobField::Int32:
            line(depth, head + std::to_string(field.numbers[0]));
            break;
        case BlobField::String:
            line(depth, head + quoted(field.text));
            break;
        case BlobField::Pixels:
            line(depth, head + "hex");
            printPixels(field.pixels, depth + 1);
            break;
        }
    }

    void printParameter(const LayoutField& entry, const doc::Field& field, int depth)
    {
        const ValueShape& shape = entry.shape;
        const std::string head = entry.name + " = ";
        // A mode that is neither linked nor animated is written as a constant.
        if (field.mode == ModeLinked) {
            line(depth, head + "link " + field.link.label);
        } else if (field.mode == ModeAnimated && shape.isScalar()) {
            printCurve(head, field.curves[0], depth);
        } else if (field.mode == ModeAnimated) {
            line(depth, head + "curves");
            // Names are picked by curve position, so the shape needs a component name for each
            // curve.
            for (std::size_t i = 0; i < field.curves.size(); ++i)
                printCurve(shape.componentNames[i] + " = ", field.curves[i], depth + 1);
        } else {
            line(depth, head + constantText(entry, field.numbers));
        }
    }

    void printCurve(const std::string& head, const doc::Curve& curve, int depth)
    {
        std::string text = head + "curve";
        if (curve.before != 0)
            text += " before " + std::string(mapperWords.at(curve.before));
        if (curve.after != 0)
            text += " after " + std::string(mapperWords.at(curve.after));
        line(depth, text);
        for (const doc::Key& key : curve.keys)
            line(depth + 1, keyText(key));
    }

    static std::string keyText(const doc::Key& key)
    {
        const std::string options = keyOptionsText(key);
        return "key " + formatFixed24(key.time) + " " + formatFixed24(key.value) + (options.empty() ? "" : " " + options);
    }

    // Pixels of four bytes, a few to a row.
    void printPixels(const std::vector<std::uint8_t>& pixels, int depth)
    {
        // A row holds 8 pixels, or 32 bytes. With 40 bytes the first row takes bytes 0 to 31 and
        // the second 32 to 39, with a space before byte 36. Testing i % 4 finds pixel starts
        // because row is a multiple of 4.
        for (std::size_t row = 0; row < pixels.size(); row += 4 * pixelsPerRow) {
            std::string text;
            for (std::size_t i = row; i < pixels.size() && i < row + 4 * pixelsPerRow; ++i)
                text += (i > row && i % 4 == 0 ? " " : "") + hexByte(pixels[i]);
            line(depth, text);
        }
    }

    void printTimeline(const std::vector<doc::Track>& timeline)
    {
        if (timeline.empty())
            return;
        line(0, std::string(timelineWord));
        for (const doc::Track& track : timeline) {
            line(1, "track");
            for (const doc::Clip& clip : track.clips)
                line(2, clipText(clip));
        }
        blank();
    }

    static std::string clipText(const doc::Clip& clip)
    {
        std::string text =
            "clip " + clip.root.label + " from " + formatClipTime(clip.start) + " to " + formatClipTime(clip.end);
        // Offset 0 and scale 1024 are the defaults and are left out.
        if (clip.offset != 0)
            text += " offset " + formatFixed24(clip.offset);
        if (clip.scale != 1024)
            text += " scale " + formatFixed24(clip.scale);
        return text;
    }

    void printSettings(const std::vector<doc::Binding>& settings)
    {
        line(0, std::string(settingsWord));
        for (std::size_t i = 0; i < settings.size(); ++i) {
            const doc::Ref& ref = settings[i].node;
            // Settings are named by position. Those past the end of settingWords share one word,
            // so only their order tells them apart.
            const std::string name(i < settingWords.size() ? settingWords[i] : extraSettingWord);
            // A reference without a label falls back to its bare index.
            line(1, name + " = " + (ref.label.empty() ? std::to_string(ref.index) : ref.label));
        }
    }

    // Held by reference, so the catalog must outlive the printer.
    const OperatorCatalog& catalog_;
    // Only appended to and not cleared by print, so a printer serves for one document.
    std::string out_;
};

} // namespace

std::string constantText(const LayoutField& entry, const std::vector<std::int32_t>& numbers)
{
    // Int32 fields are written as plain numbers before any named value is looked up; an empty list
    // makes at throw.
    if (entry.kind == BlobField::Int32)
        return std::to_string(numbers.at(0));
    if (const char* name = nameOf(entry, numbers))
        return name;
    return constant(entry.shape, numbers);
}

std::string printSource(const doc::Document& document, const OperatorCatalog& catalog)
{
    return SourcePrinter(catalog).print(document);
}

} // namespace zf
