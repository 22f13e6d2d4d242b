// The server's requests and answers on a small project of two files: each case is a request
// at a place (after typing a line, for completion) and the parts of the answer that matter.

#include <gtest/gtest.h>

#include "lsp/utf16_columns.h"
#include "server_session.h"

namespace zf::lsp::test {
namespace {

const std::string mainPath = "/fx/main.zfp";
const std::string piecePath = "/fx/parts/nodes.zfp";

const std::map<std::string, std::string> fixture = {
    {mainPath, "graph\n"                              // 0
               "  include \"parts/nodes.zfp\"\n"      // 1
               "  glow: Layer2D\n"                    // 2
               "    size = (0.5, 0.25)\n"             // 3
               "    srcColorFactor = srcAlpha\n"      // 4
               "    angle = level * 2\n"              // 5
               "\n"                                   // 6
               "links\n"                              // 7
               "  pic -> glow at 0\n"                 // 8
               "\n"                                   // 9
               "timeline\n"                           // 10
               "  track\n"                            // 11
               "    clip glow from @foundry to @9.3\n"}, // 12
    {piecePath, "# The picture the layer shows.\n"    // 0
                "pic: RenderTarget\n"                 // 1
                "  textureWidth = 64\n"               // 2
                "level: FloatOperator\n"              // 3
                "  value = sync \"glow:level\"\n"},   // 4
};

// Is and Holds fail when nothing is at the pointer, rather than compare with a null. Labels and
// NoLabels do not use the pointer: they read the items under "result", in whatever order they
// come.
enum class Check {
    Is,       // the value at the pointer is this JSON
    Holds,    // the string at the pointer holds this text
    Absent,   // nothing at the pointer
    Labels,   // the result's items include these labels (a JSON array)
    NoLabels, // ... and none of these
};

// One thing to check in a reply. The pointer is a JSON pointer into the whole reply, not into its
// result, so that "/error/code" can be checked as well as "/result/0/uri". A slash inside a key is
// written "~1", as in the file URIs that key the changes of a rename.
struct Expect {
    const char* pointer;
    Check check;
    // JSON text for Is, Labels and NoLabels, plain text for Holds. A string compared with Is
    // therefore carries its own quotes, as in R"("graph")". Absent does not read it, so it can be
    // left out.
    const char* value = "";
};

// A row of the table: what to type, what to ask and where, and what to expect. `line` counts lines
// after the typing, so with `typed` set it is the typed line itself, and the fixture's line of
// that number moves down by one.
struct RequestCase {
    const char* name;
    const char* method;
    // A reference, and copies of the case refer to the same string, so it has to name one that
    // outlives the table, as mainPath and piecePath do.
    const std::string& file;
    int line;
    // Counted in UTF-16 units, as the protocol does. The value -1 is worked out only when a line
    // is typed; without one it would be sent as it stands.
    int character;           // -1: at the end of `typed`
    // An empty string is not the same as nullptr: it still inserts a blank line, and the request
    // is then made on that line.
    const char* typed;       // a line typed into main.zfp before `line`, or nullptr
    // Has to be a JSON object, since "textDocument" and "position" are added to it and replace
    // members of those names.
    const char* params;      // more params, as JSON
    std::vector<Expect> expect;
};

const std::string uriMain = "file:///fx/main.zfp";
const std::string uriPiece = "file:///fx/parts/nodes.zfp";

// The table is built on the first call and lives until the program ends. Each name becomes part of
// a test name, so it must be unique and hold only letters, digits and underscores.
const std::vector<RequestCase>& requestCases()
{
    // Times can be checked by hand: beats last 0.48 s, four to a bar, counted from one. @9.1 is 8
    // * 4 * 0.48 = 15.360 s, and @9.3 is two beats later, 16.320 s. Columns are counted in the
    // same way: in "    angle = level * 2" the label starts after 4 + 5 + 3 characters, at 12, and
    // ends before 17. The quoted "glow:level" in nodes.zfp names a sync track and is no reference
    // to either label, so the reference lists end without it.
    static const std::vector<RequestCase> cases = {
        // hover
        {"hover_class", "textDocument/hover", mainPath, 2, 10, nullptr, "{}",
         {{"/result/contents/value", Check::Holds, "**Layer2D** (RenderOperator): Draws its input's texture"},
          {"/result/contents/value", Check::Holds, "- `srcColorFactor` integer = `one`"},
          {"/result/range", Check::Is, R"({"start":{"line":2,"character":8},"end":{"line":2,"character":15}})"}}},
        {"hover_field", "textDocument/hover", mainPath, 3, 5, nullptr, "{}",
         {{"/result/contents/value", Check::Holds, "**size**: Vector2Float (x, y)"},
          {"/result/contents/value", Check::Holds, "Default: `(1, 1)`"}}},
        {"hover_named_value", "textDocument/hover", mainPath, 4, 24, nullptr, "{}",
         {{"/result/contents/value", Check::Is, R"j("`srcAlpha` = 770 (srcColorFactor)")j"}}},
        {"hover_label_in_link", "textDocument/hover", mainPath, 8, 3, nullptr, "{}",
         {{"/result/contents/value", Check::Holds, "**pic**: RenderTarget, nodes.zfp:2"}}},
        {"hover_label_in_expression", "textDocument/hover", mainPath, 5, 14, nullptr, "{}",
         {{"/result/contents/value", Check::Holds, "**level**: FloatOperator, nodes.zfp:4"},
          {"/result/range", Check::Is, R"({"start":{"line":5,"character":12},"end":{"line":5,"character":17}})"}}},
        {"hover_section_time", "textDocument/hover", mainPath, 12, 21, nullptr, "{}",
         {{"/result/contents/value", Check::Is, R"("`@foundry` = 15.360 s, bar.beat 9.1, section foundry")"}}},
        {"hover_bar_beat_time", "textDocument/hover", mainPath, 12, 33, nullptr, "{}",
         {{"/result/contents/value", Check::Is, R"("`@9.3` = 16.320 s, bar.beat 9.3, section foundry")"}}},
        {"hover_nothing_on_a_blank_line", "textDocument/hover", mainPath, 6, 0, nullptr, "{}",
         {{"/result", Check::Is, "null"}}},

        // completion, after typing a line
        {"complete_sections_at_the_top", "textDocument/completion", mainPath, 6, -1, "", "{}",
         {{"", Check::Labels, R"(["loadingScreen", "graph", "settings", "sync"])"},
          {"", Check::NoLabels, R"(["Layer2D"])"}}},
        {"complete_classes_in_the_graph", "textDocument/completion", mainPath, 6, -1, "  ", "{}",
         {{"", Check::Labels, R"(["FloatOperator", "Layer2D", "Canvas"])"}, {"", Check::NoLabels, R"(["size", "graph"])"}}},
        {"complete_class_after_a_label", "textDocument/completion", mainPath, 6, -1, "  ok: Flo", "{}",
         {{"", Check::Labels, R"(["FloatOperator"])"},
          {"/result/0/documentation/value", Check::Holds, "."}}},
        {"complete_unwritten_fields_of_a_node", "textDocument/completion", mainPath, 6, -1, "    ", "{}",
         {{"", Check::Labels, R"(["position", "tint", "dstColorFactor", "Canvas"])"},
          {"", Check::NoLabels, R"(["size", "angle", "srcColorFactor"])"}}},
        {"complete_words_of_an_enum_field", "textDocument/completion", mainPath, 6, -1, "    dstColorFactor = ", "{}",
         {{"", Check::Labels, R"(["oneMinusSrcAlpha", "srcAlphaSaturate", "link"])"},
          {"", Check::NoLabels, R"(["pic"])"}}},
        {"complete_labels_after_link", "textDocument/completion", mainPath, 6, -1, "    tint = link ", "{}",
         {{"", Check::Labels, R"(["pic", "level", "glow"])"}}},
        {"complete_sync_track_names", "textDocument/completion", mainPath, 6, -1, "    angle = sync \"gl", "{}",
         {{"", Check::Labels, R"(["glow:level"])"}}},
        {"complete_labels_in_links", "textDocument/completion", mainPath, 9, -1, "  level -> ", "{}",
         {{"", Check::Labels, R"(["pic", "glow", "level"])"}}},
        {"complete_clip_roots", "textDocument/completion", mainPath, 13, -1, "    clip ", "{}",
         {{"", Check::Labels, R"(["glow", "pic"])"}}},
        {"complete_clip_times", "textDocument/completion", mainPath, 13, -1, "    clip glow from ", "{}",
         {{"", Check::Labels, R"(["@intro", "@foundry", "@drop", "@49"])"}, {"", Check::NoLabels, R"(["glow"])"}}},

        // definitions, references, renaming
        {"definition_of_a_link_source", "textDocument/definition", mainPath, 8, 3, nullptr, "{}",
         {{"/result/uri", Check::Is, R"("file:///fx/parts/nodes.zfp")"},
          {"/result/range", Check::Is, R"({"start":{"line":1,"character":0},"end":{"line":1,"character":3}})"}}},
        {"definition_of_a_clip_root", "textDocument/definition", mainPath, 12, 11, nullptr, "{}",
         {{"/result/uri", Check::Is, R"("file:///fx/main.zfp")"}, {"/result/range/start", Check::Is, R"({"line":2,"character":2})"}}},
        {"definition_of_an_include", "textDocument/definition", mainPath, 1, 14, nullptr, "{}",
         {{"/result/uri", Check::Is, R"("file:///fx/parts/nodes.zfp")"}, {"/result/range/start/line", Check::Is, "0"}}},
        {"definition_of_an_unknown_label", "textDocument/definition", mainPath, 6, -1, "    tint = link nowhere", "{}",
         {{"/result", Check::Is, "null"}}},
        {"references_with_the_definition", "textDocument/references", mainPath, 12, 11, nullptr,
         R"({"context":{"includeDeclaration":true}})",
         {{"/result/0/range/start", Check::Is, R"({"line":2,"character":2})"},
          {"/result/1/range/start", Check::Is, R"({"line":8,"character":9})"},
          {"/result/2/range/start", Check::Is, R"({"line":12,"character":9})"},
          {"/result/3", Check::Absent}}},
        {"references_of_what_is_no_label", "textDocument/references", mainPath, 1, 2, nullptr,
         R"({"context":{"includeDeclaration":false}})", {{"/result", Check::Is, "null"}}},
        {"references_across_files", "textDocument/references", piecePath, 3, 1, nullptr,
         R"({"context":{"includeDeclaration":false}})",
         {{"/result/0/uri", Check::Is, R"("file:///fx/main.zfp")"},
          {"/result/0/range", Check::Is, R"({"start":{"line":5,"character":12},"end":{"line":5,"character":17}})"},
          {"/result/1", Check::Absent}}},
        {"rename_follows_every_link", "textDocument/rename", mainPath, 8, 3, nullptr, R"({"newName":"picture"})",
         {{"/result/changes/file:~1~1~1fx~1parts~1nodes.zfp/0/range/start", Check::Is, R"({"line":1,"character":0})"},
          {"/result/changes/file:~1~1~1fx~1parts~1nodes.zfp/0/newText", Check::Is, R"("picture")"},
          {"/result/changes/file:~1~1~1fx~1main.zfp/0/range/start", Check::Is, R"({"line":8,"character":2})"},
          {"/result/changes/file:~1~1~1fx~1main.zfp/1", Check::Absent}}},
        {"rename_to_a_label_taken", "textDocument/rename", mainPath, 8, 3, nullptr, R"({"newName":"level"})",
         {{"/error/code", Check::Is, "-32803"}, {"/error/message", Check::Holds, "labelled 'level' already"}}},
        {"rename_to_what_is_not_a_label", "textDocument/rename", mainPath, 8, 3, nullptr, R"({"newName":"9lives"})",
         {{"/error/code", Check::Is, "-32602"}}},
        {"prepare_rename_of_a_field", "textDocument/prepareRename", mainPath, 3, 5, nullptr, "{}",
         {{"/result", Check::Is, "null"}}},

        // outline, folding, formatting
        {"symbols_of_the_project", "textDocument/documentSymbol", mainPath, 0, 0, nullptr, "{}",
         {{"/result/0/name", Check::Is, R"("graph")"},
          {"/result/0/children/0/name", Check::Is, R"("glow")"},
          {"/result/0/children/0/detail", Check::Is, R"("Layer2D")"},
          {"/result/0/children/0/range", Check::Is, R"({"start":{"line":2,"character":0},"end":{"line":5,"character":21}})"},
          {"/result/1/name", Check::Is, R"("links")"},
          {"/result/2/children/0/name", Check::Is, R"("track 1")"},
          {"/result/2/children/0/children/0/name", Check::Is, R"("clip glow")"},
          {"/result/2/children/0/children/0/detail", Check::Is, R"("from @foundry to @9.3")"}}},
        {"symbols_of_an_included_piece", "textDocument/documentSymbol", piecePath, 0, 0, nullptr, "{}",
         {{"/result/0/name", Check::Is, R"("pic")"}, {"/result/1/name", Check::Is, R"("level")"},
          {"/result/2", Check::Absent}}},
        {"folding", "textDocument/foldingRange", mainPath, 0, 0, nullptr, "{}",
         {{"/result/0", Check::Is, R"({"startLine":0,"endLine":5})"},
          {"/result/1", Check::Is, R"({"startLine":2,"endLine":5})"},
          {"/result/2", Check::Is, R"({"startLine":7,"endLine":8})"}}},
        {"formatting_lays_a_line_out", "textDocument/formatting", mainPath, 6, 0, "        spare :FloatOperator  # kept",
         R"({"options":{"tabSize":2,"insertSpaces":true}})",
         {{"/result/0/newText", Check::Holds, "    angle = level * 2\n      spare: FloatOperator  # kept\n\nlinks"},
          {"/result/0/range", Check::Is, R"({"start":{"line":0,"character":0},"end":{"line":14,"character":0}})"},
          {"/result/1", Check::Absent}}},
        {"formatting_a_laid_out_source_changes_nothing", "textDocument/formatting", mainPath, 0, 0, nullptr,
         R"({"options":{"tabSize":2,"insertSpaces":true}})", {{"/result", Check::Is, "[]"}}},
        {"formatting_refuses_tabs", "textDocument/formatting", mainPath, 6, 0, "\tspare: FloatOperator", "{}",
         {{"/error/code", Check::Is, "-32803"}, {"/error/message", Check::Holds, "line 7: indent with spaces"}}},
    };
    return cases;
}

// Gathers the labels of a completion result. A set drops order and repeats, so a case can't tell
// whether an item came twice. A null result gives an empty set, which fails Labels but satisfies
// NoLabels; pairing the two in a case guards against an empty answer.
std::set<std::string> labelsOf(const Json& result)
{
    std::set<std::string> out;
    // The protocol allows a bare array of items or a list object that keeps them under "items";
    // both are accepted.
    const Json& items = result.is_object() && result.contains("items") ? result["items"] : result;
    for (const Json& item : items)
        out.insert(item["label"].get<std::string>());
    return out;
}

// Holds no state: each case builds its own files and its own session, so cases can run alone or in
// any order.
class RequestTest : public ::testing::TestWithParam<RequestCase> {};

// Types the case's line into a copy of the files, opens both files in a new session, sends one
// request and goes through the expectations on its reply.
TEST_P(RequestTest, AnswersWithWhatTheEditorShows)
{
    const RequestCase& c = GetParam();
    // A copy, so that a line typed for one case does not show up in the next.
    std::map<std::string, std::string> files = fixture;
    int character = c.character;
    if (c.typed) {
        std::string& text = files[mainPath];
        std::size_t at = 0;
        for (int n = 0; n < c.line; ++n)
            at = text.find('\n', at) + 1;
        text.insert(at, std::string(c.typed) + "\n");
        // The end of the typed text is a byte count and has to be turned into UTF-16 units. For "
        // level -> " both are 11.
        if (character < 0)
            character = utf16Column(c.typed, static_cast<int>(std::string(c.typed).size()));
    }
    // Built after the typing, so the text the server reads through the session and the text sent
    // on opening are the same.
    ServerSession session(files);
    // The protocol wants the initialize exchange before anything else, so this comes before the
    // documents are opened.
    session.initialize();
    session.open(mainPath);
    session.open(piecePath);
    Json params = Json::parse(c.params);
    // Set after parsing the extra params, so the place always comes from the case's own fields.
    // The position goes along with every method, even those such as foldingRange whose params have
    // none in the protocol.
    params["textDocument"] = {{"uri", "file://" + c.file}};
    params["position"] = {{"line", c.line}, {"character", character}};
    // The id 7 differs from the 0 that initialize() uses. Sending may bring back other messages
    // too, so the reply is picked out by its id.
    const Json reply =
        ServerSession::answer(session.send({{"jsonrpc", "2.0"}, {"id", 7}, {"method", c.method}, {"params", params}}), 7);
    // answer() gives null when no message has the id. Stopping here keeps the checks below from
    // looking into a null.
    ASSERT_TRUE(reply.is_object());
    for (const Expect& e : c.expect) {
        // Puts the pointer and the whole reply into each failure message, since a case with
        // several expectations would not show which one failed.
        SCOPED_TRACE(std::string(e.pointer) + " in " + reply.dump());
        const Json::json_pointer pointer(e.pointer);
        switch (e.check) {
        case Check::Is:
            // An assertion rather than an expectation: `reply` is const, and reading a missing
            // member through a const value is not allowed.
            ASSERT_TRUE(reply.contains(pointer));
            // Both sides are parsed JSON, so spacing and the order of keys don't matter, and
            // -32803 is compared as a number.
            EXPECT_EQ(reply[pointer], Json::parse(e.value));
            break;
        case Check::Holds:
            ASSERT_TRUE(reply.contains(pointer));
            // The value has to be a string; get() throws for another type, which fails the test.
            EXPECT_NE(reply[pointer].get<std::string>().find(e.value), std::string::npos) << e.value;
            break;
        // With an array index this checks the length: "/result/3" absent means there are at most
        // three entries.
        case Check::Absent: EXPECT_FALSE(reply.contains(pointer)); break;
        case Check::Labels:
        case Check::NoLabels: {
            const std::set<std::string> labels = labelsOf(reply["result"]);
            // A set counts a label as 0 or 1, so one comparison serves both checks: 1 is expected
            // for Labels and 0 for NoLabels. `c.expect` can't be empty inside this loop, so the
            // kind of check alone decides.
            for (const Json& label : Json::parse(e.value))
                EXPECT_EQ(labels.count(label.get<std::string>()), c.expect.size() && e.check == Check::Labels ? 1u : 0u)
                    << label;
            break;
        }
        }
    }
}

// Uses the case's name in place of an index, so that a single case such as hover_class can be
// picked with a test filter.
INSTANTIATE_TEST_SUITE_P(Cases, RequestTest, ::testing::ValuesIn(requestCases()),
                         [](const ::testing::TestParamInfo<RequestCase>& p) { return std::string(p.param.name); });

} // namespace
} // namespace zf::lsp::test
