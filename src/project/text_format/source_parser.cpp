/*
 * Reads the line tree of a project source into a doc::Document and gathers the problems it meets
 * instead of stopping at the first. The parser walks the top-level lines as sections in a fixed
 * order and hands the lines under each to that section's reader, which steps through the tokens
 * with a TokenCursor. A problem is thrown as a LineFailure, and the nearest guarded() turns it
 * into a diagnostic, so reading goes on with the next line. parseSource runs the lexer, this
 * parser and three passes over the document on one shared list of problems, and throws if that
 * list is not empty.
 */
#include "project/text_format/source_parser.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "files/whole_file.h"
#include "project/text_format/control_mappings.h"
#include "project/text_format/did_you_mean.h"
#include "project/text_format/field_expression.h"
#include "project/text_format/node_labels.h"
#include "project/text_format/tempo_map.h"
#include "project/text_format/source_numbers.h"
#include "project/text_format/token_cursor.h"
#include "project/text_format/value_parser.h"
#include "project/text_format/vocabulary.h"

namespace zf {

namespace {

// A default pixel block bigger than this is surely a typo in the width or height.
constexpr std::uint64_t maxDefaultPixelBytes = 1u << 28;

// The names of every class a node may have, for suggestions.
const std::vector<std::string_view>& nodeClassNames()
{
    // Built on the first call and kept. It holds views, so the names in the type table have to
    // live as long. Parameter classes are left out, so that a misspelt node is not answered with a
    // class that classNamed would refuse.
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> all;
        for (int id : typeIds)
            if (id >= firstNodeTypeId)
                all.push_back(findType(id)->name);
        return all;
    }();
    return names;
}

constexpr const auto& sectionOrder = sectionWords;

class SourceParser {
public:
    SourceParser(const SourceText& source, const OperatorCatalog& catalog, Diagnostics& diagnostics)
        : source_(source), catalog_(catalog), diagnostics_(diagnostics)
    {
    }

    // Reads the sections in file order. `last` is the index of the previous section in
    // sectionOrder, -1 before the first. When a header fails, `last` keeps its value and the lines
    // under that header are not read.
    doc::Document parse()
    {
        doc::Document document;
        int last = -1;
        bool settings = false;
        for (std::size_t i : source_.topLevel) {
            const SourceLine& line = source_.lines[i];
            guarded([&] {
                const int section = sectionHeader(line, sectionOrder, last);
                last = section;
                parseSection(sectionOrder[section], line, document);
                settings = settings || sectionOrder[section] == settingsWord;
            });
        }
        if (source_.topLevel.empty())
            diagnostics_.push_back({{}, "empty project: a source starts with a '" + std::string(graphWord) +
                                            "' section (see docs/project-format.md)"});
        else if (!settings)
            addDefaultSettings(document);
        return document;
    }

    // A source without a settings section gets what every project needs for the dialog's
    // choices and the music: five float nodes and a 2048-element array, bound in order, at
    // the end of the graph.
    void addDefaultSettings(doc::Document& document) const
    {
        // Labels tie the two lists together: a node goes to the roots and a binding with the same
        // label to the settings, so this has to run before resolveLabels. node.fields runs
        // parallel to layout->fields, which is why findField's index can address it.
        for (std::string_view word : settingWords) {
            const bool music = word == "spectrum";
            const ClassLayout* layout = catalog_.layout(int(music ? TypeId::ArrayConstant : TypeId::FloatOperator));
            doc::Node node;
            node.typeId = layout->typeId;
            node.label = std::string(defaultSettingPrefix) + std::string(word);
            for (const LayoutField& entry : layout->fields)
                node.fields.push_back(defaultField(entry));
            if (music)
                node.fields[static_cast<std::size_t>(layout->findField("size"))].numbers = {defaultSpectrumSize};
            document.graph.roots.push_back(std::move(node));
            doc::Binding binding;
            binding.node.label = std::string(defaultSettingPrefix) + std::string(word);
            document.settings.push_back(std::move(binding));
        }
    }

private:
    const SourceLine& line(std::size_t i) const { return source_.lines[i]; }

    // Runs `f` and records its LineFailure, if it throws one; other exceptions pass through. What
    // `f` had stored before the throw stays, which is why nodes, links and clips are added after
    // their lines have been read.
    template <class F>
    void guarded(F&& f)
    {
        try {
            f();
        } catch (const LineFailure& failure) {
            diagnostics_.push_back(failure.diagnostic);
        }
    }

    // A header word of `order` that comes after the previous one; returns its index.
    template <std::size_t N>
    static int sectionHeader(const SourceLine& line, const std::array<std::string_view, N>& order, int previous)
    {
        // A failure throws, so a caller that assigns the result to its `last` keeps the old value.
        // With the loading screen's parts, graph (0) and links (1), a graph after links gives 0 <
        // 1 and "must come before 'links'"; a second links gives 1 == 1 and "is given twice".
        TokenCursor cursor(line);
        const Token& word = cursor.take(Token::Word, "a section");
        const int index = findWord(order, word.text);
        if (index < 0)
            failAt(cursor.posOf(word), "expected a section (" + listWords(order) + "), found " + describe(word));
        if (index <= previous) {
            const std::string problem = index == previous ? "is given twice"
                                                          : "must come before '" + std::string(order[previous]) + "'";
            failAt(cursor.posOf(word),
                   "'" + word.text + "' " + problem + " (sections come in the order " + listWords(order) + ")");
        }
        cursor.expectEnd();
        return index;
    }

    // The last branch takes whichever word is left, so a word added to sectionWords needs its own
    // test here, or its lines are read as controls.
    void parseSection(std::string_view word, const SourceLine& header, doc::Document& document)
    {
        if (word == loadingScreenWord)
            parseLoadingScreen(header, document.loadingScreen.emplace());
        else if (word == graphWord)
            parseGraph(header, document.graph);
        else if (word == linksWord)
            parseLinks(header, document.graph.links);
        else if (word == timelineWord)
            parseTimeline(header, document);
        else if (word == settingsWord)
            parseSettings(header, document);
        else if (word == syncWord)
            parseSync(header, document.sync);
        else
            parseControls(header, document.controls);
    }

    void parseControls(const SourceLine& header, std::vector<doc::ControlMapping>& controls)
    {
        for (std::size_t i : header.children)
            guarded([&] {
                TokenCursor cursor(line(i));
                controls.push_back(parseControlLine(cursor));
                expectNothingUnder(line(i));
            });
    }

    // `tracks = "PREFIX"` and `rowsPerBeat = N`, each optional.
    void parseSync(const SourceLine& header, doc::SyncSetup& sync)
    {
        sync.pos = header.pos();
        static constexpr std::array<std::string_view, 2> words = {"tracks", "rowsPerBeat"};
        // Indexed like `words`. A name is marked before its value is read, so a second line with
        // the same name is reported even if the first had a bad value.
        std::array<bool, 2> seen{};
        for (std::size_t i : header.children) {
            guarded([&] {
                TokenCursor cursor(line(i));
                const Token& name = cursor.take(Token::Word, "'tracks' or 'rowsPerBeat'");
                const int index = findWord(words, name.text);
                if (index < 0)
                    failAt(cursor.posOf(name), "expected " + listWords(words) + ", found " + describe(name) +
                                                   didYouMean(name.text, {words.begin(), words.end()}));
                if (seen[static_cast<std::size_t>(index)])
                    failAt(cursor.posOf(name), "'" + name.text + "' is given twice");
                seen[static_cast<std::size_t>(index)] = true;
                cursor.take(Token::Equals, "'='");
                if (index == 0) {
                    const Token& path = cursor.take(Token::String, "the tracks' path prefix in double quotes");
                    if (path.text.empty() || path.text.back() == '/')
                        failAt(cursor.posOf(path), "the tracks' prefix needs a name after its folder, as in \"sync/sync\"");
                    if (const std::string outside = pathLeavesFolder(path.text); !outside.empty())
                        failAt(cursor.posOf(path), "the tracks' prefix must stay inside the source's folder: " + outside);
                    sync.tracks = path.text;
                } else {
                    const Token& number = cursor.take(Token::Word, "a number of rows");
                    std::int32_t rows = 0;
                    if (!parseInt32(number.text, rows).empty() || rows < 1 || rows > doc::maxRowsPerBeat)
                        failAt(cursor.posOf(number), "rowsPerBeat takes a whole number from 1 to " +
                                                         std::to_string(doc::maxRowsPerBeat));
                    sync.rowsPerBeat = rows;
                }
                cursor.expectEnd();
                expectNothingUnder(line(i));
            });
        }
    }

    void parseLoadingScreen(const SourceLine& header, doc::Section& section)
    {
        static constexpr std::array<std::string_view, 2> parts = {graphWord, linksWord};
        section.pos = header.pos();
        int last = -1;
        for (std::size_t i : header.children) {
            guarded([&] {
                last = sectionHeader(line(i), parts, last);
                if (parts[last] == graphWord)
                    parseGraph(line(i), section);
                else
                    parseLinks(line(i), section.links);
            });
        }
    }

    void parseGraph(const SourceLine& header, doc::Section& section)
    {
        section.pos = header.pos();
        for (std::size_t i : header.children)
            guarded([&] { section.roots.push_back(parseNode(line(i), 1)); });
    }

    // [label:] Class, then its fields, then its children, all indented under it. Nodes nest
    // through here, so what each level keeps on the stack is kept small: the reading of the
    // header and the fields, and the building of messages, happen in calls that return first.
    doc::Node parseNode(const SourceLine& header, int depth)
    {
        doc::Node node;
        // A failure in the header leaves through here, so the body of a node of unknown class,
        // whose fields cannot be told from its children, is not read.
        const ClassLayout& layout = parseNodeHeader(header, depth, node);
        parseNodeBody(header, node, layout, depth);
        return node;
    }

    [[gnu::noinline]] const ClassLayout& parseNodeHeader(const SourceLine& header, int depth, doc::Node& node)
    {
        TokenCursor cursor(header);
        node.pos = header.pos();
        // Checked before the body is read, so this also bounds the recursion of parseNode: with
        // roots at depth 1, a node at maxNodeDepth is accepted and one below it stops here.
        if (depth > doc::maxNodeDepth)
            failAt(node.pos, "nodes nest more than " + std::to_string(doc::maxNodeDepth) + " deep");
        if (header.tokens.size() > 1 && header.tokens[1].kind == Token::Colon) {
            node.label = cursor.takeName("a label").text;
            cursor.take(":");
        }
        const Token& name = cursor.take(Token::Word, "a class name");
        const ClassLayout& layout = classNamed(name, cursor.posOf(name));
        cursor.expectEnd();
        node.typeId = layout.typeId;
        // Gives node.fields the length and order of layout.fields before a field line is read.
        // parseField then replaces entries by index, and fields that are not written keep their
        // defaults.
        for (const LayoutField& entry : layout.fields)
            node.fields.push_back(defaultField(entry));
        return layout;
    }

    // Tells apart a name that is not a class, a class that is not a node, and a node class for
    // which the catalog has no layout. failAt throws, so the pointers are not null after their
    // checks.
    const ClassLayout& classNamed(const Token& name, SourcePos pos) const
    {
        const TypeInfo* type = findType(name.text.c_str());
        if (!type)
            failAt(pos, "no class is called '" + name.text + "'" + didYouMean(name.text, nodeClassNames()));
        if (type->id < firstNodeTypeId)
            failAt(pos, name.text + " is a parameter class, not a node");
        const ClassLayout* layout = nullptr;
        // guarded() catches LineFailure, so a logic_error from the catalog is turned into one
        // here; otherwise it would end the whole parse.
        try {
            layout = catalog_.layout(type->id);
        } catch (const std::logic_error& e) {
            failAt(pos, e.what());
        }
        if (!layout)
            failAt(pos, name.text + " (type id " + std::to_string(type->id) + ") is not in this build");
        return *layout;
    }

    // Fields and children are read in one loop, each under its own guard: a bad line costs that
    // line and what is indented under it, and the node itself is kept.
    void parseNodeBody(const SourceLine& header, doc::Node& node, const ClassLayout& layout, int depth)
    {
        FieldsRead read(layout.fields.size());
        for (std::size_t i : header.children) {
            const SourceLine& child = line(i);
            if (isChildNode(child, layout)) {
                guarded([&] { node.children.push_back(parseNode(child, depth + 1)); });
                continue;
            }
            guarded([&] { parseFieldLine(child, node, layout, read); });
        }
        // Waits for the loop to end because a picture's width and height may be written below its
        // pixels.
        guarded([&] { sizePixels(node, layout, read.written, read.partial); });
    }

    struct FieldsRead {
        explicit FieldsRead(std::size_t n) : written(n, false), partial(n, false) {}
        std::vector<bool> written;
        std::vector<bool> partial; // read with problems already reported
    };

    // A line under a node is a field (`name = ...`) or a child node; a misspelt field line is
    // reported here, and neither.
    [[gnu::noinline]] bool isChildNode(const SourceLine& child, const ClassLayout& layout)
    {
        // The tree lists no line without tokens, so tokens[0] exists. For a class with a field
        // `size`, `size = 4` is a field, `size 4` is reported for its missing =, and `size: Name`
        // or `size` alone is taken as a node.
        const bool isField = child.tokens.size() > 1 && child.tokens[1].kind == Token::Equals;
        if (isField)
            return false;
        if (layout.findField(child.tokens[0].text) >= 0 && child.tokens.size() > 1 &&
            child.tokens[1].kind != Token::Colon) {
            // Recorded without a throw, so that the answer can still be false and the line is not
            // read as a node as well.
            diagnostics_.push_back({child.pos(), "expected '=' after the field name '" + child.tokens[0].text + "'"});
            return false;
        }
        return true;
    }

    [[gnu::noinline]] void parseFieldLine(const SourceLine& child, doc::Node& node, const ClassLayout& layout,
                                          FieldsRead& read)
    {
        if (!(child.tokens.size() > 1 && child.tokens[1].kind == Token::Equals))
            return; // reported by isChildNode
        if (!node.children.empty())
            failAt(child.pos(), "a node's fields come before its children");
        // Problems can be added to the list while a value is still returned. A longer list
        // afterwards marks the field as partial, and sizePixels then leaves it alone instead of
        // reporting a wrong size on top.
        const std::size_t reported = diagnostics_.size();
        const int index = parseField(child, node, layout, read.written);
        read.partial[static_cast<std::size_t>(index)] = diagnostics_.size() != reported;
    }

    static doc::Field defaultField(const LayoutField& entry)
    {
        doc::Field field;
        field.numbers = entry.fallback;
        return field;
    }

    // Answers the index of the field it read.
    [[gnu::noinline]] int parseField(const SourceLine& fieldLine, doc::Node& node, const ClassLayout& layout,
                                     std::vector<bool>& written)
    {
        TokenCursor cursor(fieldLine);
        const Token& name = cursor.takeName("a field name");
        const int index = layout.findField(name.text);
        if (index < 0) {
            std::vector<std::string_view> names;
            for (const LayoutField& f : layout.fields)
                names.push_back(f.name);
            const std::string hint = didYouMean(name.text, names);
            failAt(cursor.posOf(name), layout.name + " has no field '" + name.text + "'" +
                                           (hint.empty() ? " (its fields: " + layout.fieldList() + ")" : hint));
        }
        if (written[index])
            failAt(cursor.posOf(name), "'" + name.text + "' is set twice");
        cursor.take("=");
        // Replaces the whole entry, default included. If the value throws, the default stays and
        // `written` is not set, so a second line for the field is read and not called a repeat.
        node.fields[index] = parseFieldValue(cursor, source_, layout.fields[index], layout, diagnostics_);
        written[index] = true;
        return index;
    }

    // Pixels not written are transparent black; written ones must fill width x height.
    [[gnu::noinline]] static void sizePixels(doc::Node& node, const ClassLayout& layout, const std::vector<bool>& written,
                           const std::vector<bool>& partial)
    {
        for (std::size_t i = 0; i < layout.fields.size(); ++i) {
            const LayoutField& entry = layout.fields[i];
            if (entry.kind != BlobField::Pixels || partial[i])
                continue;
            const doc::Field& width = node.fields[entry.widthField];
            const doc::Field& height = node.fields[entry.heightField];
            const SourcePos pos = written[i] ? node.fields[i].pos : node.pos;
            // Must precede the casts below, which would turn a negative size into a huge unsigned
            // one.
            if (width.numbers[0] < 0 || height.numbers[0] < 0)
                failAt(pos, "a picture of " + std::to_string(width.numbers[0]) + " x " +
                                std::to_string(height.numbers[0]) + " pixels");
            // Four bytes to a pixel, in 64 bits so that large sizes do not wrap: 2 x 3 gives 24.
            // The limit is for blocks allocated from two numbers alone; 8192 x 8192 x 4 is exactly
            // 1 << 28 and still passes. Written pixels must match the count instead.
            const std::uint64_t bytes = std::uint64_t(width.numbers[0]) * std::uint64_t(height.numbers[0]) * 4;
            if (!written[i] && bytes > maxDefaultPixelBytes)
                failAt(pos, "a picture of " + std::to_string(width.numbers[0]) + " x " +
                                std::to_string(height.numbers[0]) + " pixels is too large");
            if (!written[i])
                node.fields[i].pixels.assign(static_cast<std::size_t>(bytes), 0);
            else if (node.fields[i].pixels.size() != bytes)
                failAt(pos, "'" + entry.name + "' holds " + std::to_string(node.fields[i].pixels.size()) +
                                " bytes, but " + std::to_string(width.numbers[0]) + " x " +
                                std::to_string(height.numbers[0]) + " pixels take " + std::to_string(bytes));
        }
    }

    // SOURCE -> TARGET at POSITION
    void parseLinks(const SourceLine& header, std::vector<doc::Link>& links)
    {
        // The lexer does not end a word at - or >, so the arrow needs spaces around it: `a->b` is
        // a single word. The link is stored last, once the whole line has passed.
        for (std::size_t i : header.children) {
            guarded([&] {
                TokenCursor cursor(line(i));
                doc::Link link;
                link.pos = line(i).pos();
                link.source = takeRef(cursor, "the label of the source");
                cursor.expectWord("->");
                link.target = takeRef(cursor, "the label of the target");
                cursor.expectWord("at");
                link.position = takeNumber(cursor, "the input position", parseInt32);
                // parseInt32 accepts a sign, so negative positions have to be refused here.
                if (link.position < 0)
                    failAt(link.pos, "an input position cannot be negative");
                cursor.expectEnd();
                expectNothingUnder(line(i));
                links.push_back(link);
            });
        }
    }

    void parseTimeline(const SourceLine& header, doc::Document& document)
    {
        document.timelinePos = header.pos();
        for (std::size_t i : header.children) {
            // Guards on two levels: a bad `track` line drops the track with its clips, a bad clip
            // line drops that clip. A track without clips is kept.
            guarded([&] {
                TokenCursor cursor(line(i));
                cursor.expectWord("track");
                cursor.expectEnd();
                doc::Track track;
                track.pos = line(i).pos();
                for (std::size_t c : line(i).children)
                    guarded([&] { track.clips.push_back(parseClip(line(c))); });
                document.timeline.push_back(std::move(track));
            });
        }
    }

    // clip ROOT from START to END [offset OFFSET] [scale SCALE]
    doc::Clip parseClip(const SourceLine& clipLine)
    {
        // The parts come in a fixed order: with `scale` before `offset`, the offset is left over
        // and expectEnd fails. Optional parts that are left out keep the defaults of doc::Clip.
        TokenCursor cursor(clipLine);
        doc::Clip clip;
        clip.pos = clipLine.pos();
        cursor.expectWord("clip");
        clip.root = takeRef(cursor, "the label of the clip's root");
        cursor.expectWord("from");
        // Start and end use the same rounding, so a clip that ends at 0.7 and one that starts at
        // 0.7 meet at the same step, 716.
        clip.start = takeNumber(cursor, "the start time", parseClipTime);
        cursor.expectWord("to");
        clip.end = takeNumber(cursor, "the end time", parseClipTime);
        // An offset is a length, not a point that a frame has to show, so it takes the nearest
        // step: 0.7 becomes 717.
        if (cursor.accept("offset"))
            clip.offset = takeNumber(cursor, "the offset", [](std::string_view text, std::int32_t& steps) {
                return parseTime(text, TimeKind::Duration, steps);
            });
        if (cursor.accept("scale"))
            clip.scale = takeNumber(cursor, "the scale", parseFixed24);
        cursor.expectEnd();
        expectNothingUnder(clipLine);
        return clip;
    }

    // The six bindings by name, in any order, then any extra ones in the order given.
    void parseSettings(const SourceLine& header, doc::Document& document)
    {
        document.settingsPos = header.pos();
        // One slot for each word of settingWords, in that order, whatever the order of the lines.
        // A slot whose pos.line is 0 is still free, since lines count from 1.
        std::vector<doc::Binding> named(settingWords.size());
        std::vector<doc::Binding> extra;
        for (std::size_t i : header.children)
            guarded([&] { parseBinding(line(i), named, extra); });
        // A line that failed has left its slot free, so its setting is listed here too. The
        // missing names share one report at the section's header.
        std::string missing;
        for (std::size_t i = 0; i < named.size(); ++i)
            if (named[i].pos.line == 0)
                missing += (missing.empty() ? "" : ", ") + std::string(settingWords[i]);
        if (!missing.empty())
            diagnostics_.push_back({header.pos(), "the settings do not name: " + missing});
        document.settings = std::move(named);
        document.settings.insert(document.settings.end(), extra.begin(), extra.end());
    }

    void parseBinding(const SourceLine& bindingLine, std::vector<doc::Binding>& named, std::vector<doc::Binding>& extra)
    {
        TokenCursor cursor(bindingLine);
        const Token& name = cursor.take(Token::Word, "a setting");
        const int index = findWord(settingWords, name.text);
        if (index < 0 && name.text != extraSettingWord)
            failAt(cursor.posOf(name), "expected a setting (" + listWords(settingWords) + " or " +
                                           std::string(extraSettingWord) + "), found " + describe(name));
        if (index >= 0 && named[index].pos.line != 0)
            failAt(cursor.posOf(name), "'" + name.text + "' is bound twice");
        cursor.take(Token::Equals, "'='");
        doc::Binding binding;
        binding.pos = bindingLine.pos();
        std::int32_t number = 0;
        // Here index < 0 means an extra binding. Its bare integer is stored as a node index; other
        // text is read as a label. A quoted number is a String token, so it goes to takeRef.
        if (index < 0 && cursor.nextIs(Token::Word) && parseInt32(cursor.peek().text, number).empty()) {
            cursor.take("a number");
            binding.node.index = number; // read past by the loader, so any number will do
        } else {
            binding.node = takeRef(cursor, "the label of a node");
        }
        cursor.expectEnd();
        expectNothingUnder(bindingLine);
        if (index >= 0)
            named[index] = binding;
        else
            extra.push_back(binding);
    }

    // Records the label and its place without looking for a node, so a reference may name one that
    // comes later in the source; that is left to resolveLabels.
    static doc::Ref takeRef(TokenCursor& cursor, const std::string& expected)
    {
        const Token& label = cursor.takeName(expected);
        doc::Ref ref;
        ref.label = label.text;
        ref.pos = cursor.posOf(label);
        return ref;
    }

    // The next word read by `parse` (text, result) -> "" or what is wrong, said at the word.
    template <class Parse>
    static std::int32_t takeNumber(TokenCursor& cursor, const std::string& expected, Parse parse)
    {
        // `parse` gives the reason and this adds the position. Signed numbers and times such as
        // @9.3 are single words to the lexer.
        const Token& token = cursor.take(Token::Word, expected);
        std::int32_t value = 0;
        const std::string error = parse(token.text, value);
        if (!error.empty())
            failAt(cursor.posOf(token), error);
        return value;
    }

    // Reports the first line indented under `parent`, at that line's own position; the rest of the
    // block is not mentioned.
    void expectNothingUnder(const SourceLine& parent) const
    {
        if (!parent.children.empty())
            failAt(line(parent.children.front()).pos(),
                   "nothing can be indented under line " + std::to_string(parent.number));
    }

    // References, so the lexed source, the catalog and the list must outlive the parser.
    const SourceText& source_;
    const OperatorCatalog& catalog_;
    Diagnostics& diagnostics_;
};

} // namespace

// Later passes run even when earlier ones have reported problems, so one call can report problems
// from several of them. They therefore have to accept a document with nodes, links or settings
// left out.
doc::Document parseSource(std::string_view text, const std::string& fileName, const OperatorCatalog& catalog)
{
    Diagnostics diagnostics;
    const SourceText source = lexSource(text, diagnostics);
    doc::Document document = SourceParser(source, catalog, diagnostics).parse();
    lowerExpressions(document, catalog, diagnostics);
    applyControlDefaults(document, catalog, diagnostics);
    resolveLabels(document, diagnostics);
    if (!diagnostics.empty()) {
        // In file order; problems of the whole source last.
        auto place = [](const Diagnostic& d) {
            return std::pair(d.pos.line == 0 ? INT32_MAX : d.pos.line, d.pos.column);
        };
        // Stable, so problems at the same place stay in the order in which they were found.
        std::stable_sort(diagnostics.begin(), diagnostics.end(),
                         [&](const Diagnostic& a, const Diagnostic& b) { return place(a) < place(b); });
        throw CompileError(fileName, std::move(diagnostics));
    }
    return document;
}

} // namespace zf
