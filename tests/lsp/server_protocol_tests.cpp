// What the server answers to messages that are wrong, early, late or cancelled, and the
// diagnostics it publishes as documents change.

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <gtest/gtest.h>

#include "server_session.h"

namespace zf::lsp::test {
namespace {

const std::string mainPath = "/fx/main.zfp";
const std::string piecePath = "/fx/parts/nodes.zfp";

// The project most tests here start from: main.zfp includes the piece by a path relative to its
// own folder. It compiles, with two warnings, both in the piece, because nothing uses 'level' and
// its sync track has no saved file. The ranges expected below are counted in these texts, so an
// edit to either one shifts them.
std::map<std::string, std::string> files()
{
    return {{mainPath, "graph\n  include \"parts/nodes.zfp\"\n  glow: Layer2D\n    size = (0.5, 0.25)\n\n"
                       "links\n  pic -> glow at 0\n\ntimeline\n  track\n    clip glow from 0 to 4\n"},
            {piecePath, "pic: RenderTarget\nlevel: FloatOperator\n  value = sync \"glow:level\"\n"}};
}

// One message and the error it must draw. The body is text and not Json, because some of it has to
// be broken JSON.
struct ErrorCase {
    // Becomes part of the test's name, so it may hold letters, digits and underscores and must
    // differ from case to case.
    const char* name;
    const char* body;
    int code;
    const char* id; // the answer's id, as JSON
};

class MalformedTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(MalformedTest, IsAnsweredWithTheProtocolsError)
{
    const ErrorCase& c = GetParam();
    ServerSession session(files());
    // Without this, a request such as hover would be refused with -32002 and the case's own error
    // would not show.
    session.initialize();
    const std::vector<Json> out = session.sendText(c.body);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0]["error"]["code"], c.code) << out[0];
    // The answer repeats the request's id in its own type, number or string. Where no usable id
    // can be read, as in broken JSON, an array or an id that is an object, it is null.
    EXPECT_EQ(out[0]["id"], Json::parse(c.id));
    // The server goes on answering.
    const std::vector<Json> after = session.send({{"jsonrpc", "2.0"}, {"id", 9}, {"method", "shutdown"}});
    EXPECT_TRUE(ServerSession::answer(after, 9).contains("result"));
}

// The codes are JSON-RPC's: -32700 for text that does not parse, -32600 for an invalid request,
// -32601 for an unknown method and -32602 for invalid parameters.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedTest,
    ::testing::Values(
        ErrorCase{"not_json", "{\"jsonrpc\": \"2.0\", \"id\": 1, \"method\": ", -32700, "null"},
        ErrorCase{"not_an_object", "[1, 2]", -32600, "null"},
        ErrorCase{"no_method", R"({"jsonrpc":"2.0","id":3})", -32600, "3"},
        ErrorCase{"an_id_that_is_an_object", R"({"jsonrpc":"2.0","id":{},"method":"shutdown"})", -32600, "null"},
        ErrorCase{"unknown_method", R"({"jsonrpc":"2.0","id":4,"method":"textDocument/teleport","params":{}})", -32601, "4"},
        ErrorCase{"uri_of_the_wrong_type",
                  R"({"jsonrpc":"2.0","id":5,"method":"textDocument/hover","params":{"textDocument":{"uri":5},"position":{"line":0,"character":0}}})",
                  -32602, "5"},
        ErrorCase{"not_a_file_uri",
                  R"({"jsonrpc":"2.0","id":"six","method":"textDocument/hover","params":{"textDocument":{"uri":"http://x/a.zfp"},"position":{"line":0,"character":0}}})",
                  -32602, "\"six\""},
        ErrorCase{"a_negative_position",
                  R"({"jsonrpc":"2.0","id":7,"method":"textDocument/completion","params":{"textDocument":{"uri":"file:///fx/main.zfp"},"position":{"line":-1,"character":0}}})",
                  -32602, "7"},
        ErrorCase{"initialize_twice", R"({"jsonrpc":"2.0","id":8,"method":"initialize","params":{}})", -32600, "8"}),
    [](const ::testing::TestParamInfo<ErrorCase>& p) { return std::string(p.param.name); });

TEST(ServerLifeTest, RequestsBeforeInitializeAndAfterShutdownAreRefused)
{
    ServerSession session(files());
    const Json hover = {{"jsonrpc", "2.0"},
                        {"id", 1},
                        {"method", "textDocument/hover"},
                        {"params", {{"textDocument", {{"uri", "file:///fx/main.zfp"}}}, {"position", {{"line", 0}, {"character", 0}}}}}};
    // The same request goes out three times, and the state of the server alone decides the answer.
    // -32002 is the protocol's code for a server not yet initialized.
    EXPECT_EQ(ServerSession::answer(session.send(hover), 1)["error"]["code"], -32002);
    session.initialize();
    EXPECT_TRUE(ServerSession::answer(session.send(hover), 1).contains("result"));
    session.send({{"jsonrpc", "2.0"}, {"id", 2}, {"method", "shutdown"}});
    EXPECT_EQ(ServerSession::answer(session.send(hover), 1)["error"]["code"], -32600);
    // shutdown makes the server refuse requests but does not end it; that takes the exit
    // notification.
    EXPECT_FALSE(session.server().finished());
    session.send({{"jsonrpc", "2.0"}, {"method", "exit"}});
    EXPECT_TRUE(session.server().finished());
    EXPECT_EQ(session.server().exitStatus(), 0);
}

TEST(ServerLifeTest, ExitWithoutShutdownFails)
{
    ServerSession session(files());
    session.initialize();
    session.send({{"jsonrpc", "2.0"}, {"method", "exit"}});
    EXPECT_TRUE(session.server().finished());
    // exit is obeyed at any time, but the status tells whether shutdown came first: 0 if it did, 1
    // if not.
    EXPECT_EQ(session.server().exitStatus(), 1);
}

TEST(ServerLifeTest, ARequestCancelledInTheSameBatchIsNotAnswered)
{
    ServerSession session(files());
    session.initialize();
    session.open(mainPath);
    const Json symbols = {{"jsonrpc", "2.0"},
                          {"id", 5},
                          {"method", "textDocument/documentSymbol"},
                          {"params", {{"textDocument", {{"uri", "file:///fx/main.zfp"}}}}}};
    const Json cancel = {{"jsonrpc", "2.0"}, {"method", "$/cancelRequest"}, {"params", {{"id", 5}}}};
    const Json other = {{"jsonrpc", "2.0"}, {"id", 6}, {"method", "textDocument/foldingRange"},
                        {"params", {{"textDocument", {{"uri", "file:///fx/main.zfp"}}}}}};
    // The cancel stands last, behind the request it names, so the server has to look through the
    // whole batch before it answers. Request 5 then gets the error -32800 in place of a result,
    // and request 6 between them is served as usual.
    const std::vector<Json> out = session.sendBatch(std::vector<Json>{symbols, other, cancel});
    EXPECT_EQ(ServerSession::answer(out, 5)["error"]["code"], -32800);
    EXPECT_TRUE(ServerSession::answer(out, 6)["result"].is_array());
}

TEST(ServerDiagnosticsTest, ATypoIsMarkedWhereItIsAndClearedWhenMended)
{
    ServerSession session(files());
    session.initialize();
    session.open(mainPath);
    session.open(piecePath);
    std::vector<Json> out = session.diagnostics();
    EXPECT_EQ(ServerSession::published(out, mainPath), Json::array());
    // The included file's warnings are shown in that file, as check shows them.
    const Json warning = ServerSession::published(out, piecePath);
    ASSERT_EQ(warning.size(), 2u) << warning;
    // In the protocol 1 is an error and 2 a warning.
    EXPECT_EQ(warning[0]["severity"], 2);
    // Lines and columns count from 0 and the end is exclusive: 'level' opens the piece's second
    // line and fills columns 0 to 4.
    EXPECT_EQ(warning[0]["range"], Json::parse(R"({"start":{"line":1,"character":0},"end":{"line":1,"character":5}})"));
    EXPECT_EQ(warning[0]["message"], "'level' (FloatOperator) is reached by nothing: no clip plays it, no link or "
                                     "binding names it, and it is no node's input");
    EXPECT_EQ(warning[1]["range"], Json::parse(R"({"start":{"line":2,"character":2},"end":{"line":2,"character":7}})"));
    EXPECT_NE(warning[1]["message"].get<std::string>().find("the sync track 'glow:level' has no saved file"),
              std::string::npos);

    // Typing: two changes arrive before the server is idle; it compiles once, the last text.
    const auto change = [&](const Json& range, const std::string& text) {
        // A range whose start equals its end inserts the text; otherwise the text replaces what
        // lies between them.
        return Json{{"jsonrpc", "2.0"},
                    {"method", "textDocument/didChange"},
                    {"params",
                     {{"textDocument", {{"uri", "file:///fx/main.zfp"}, {"version", 2}}},
                      {"contentChanges", Json::array({{{"range", range}, {"text", text}}})}}}};
    };
    // The first change turns the D at column 14 into an E, giving Layer2E. The second puts a
    // string in front of the vector on the size line, an error that stays hidden for now.
    session.sendBatch(std::vector<Json>{
        change(Json::parse(R"({"start":{"line":2,"character":14},"end":{"line":2,"character":15}})"), "E"),
        change(Json::parse(R"({"start":{"line":3,"character":11},"end":{"line":3,"character":11}})"), "\"é😀\" ")});
    out = session.diagnostics();
    const Json typo = ServerSession::published(out, mainPath);
    // The three are the class name, the link and the clip. The string on the size line is not
    // among them, because that line belongs to the node that is not read.
    ASSERT_EQ(typo.size(), 3u) << typo;
    EXPECT_EQ(typo[0]["severity"], 1);
    EXPECT_EQ(typo[0]["message"], "no class is called 'Layer2E'; did you mean 'Layer2D'?");
    EXPECT_EQ(typo[0]["range"], Json::parse(R"({"start":{"line":2,"character":8},"end":{"line":2,"character":15}})"));
    // The node is not read, so the link and the clip that name it are wrong too.
    EXPECT_EQ(typo[1]["message"], "no node is labelled 'glow' in the graph");
    // In "  pic -> glow at 0" the label begins at column 9.
    EXPECT_EQ(typo[1]["range"], Json::parse(R"({"start":{"line":6,"character":9},"end":{"line":6,"character":13}})"));
    EXPECT_EQ(typo[2]["range"]["start"]["line"], 10);
    // The error stops the compile: the warnings of a project that compiles are gone too.
    EXPECT_EQ(ServerSession::published(out, piecePath), Json::array());

    // With the class name mended the node is read again, and the string on its size line comes to
    // light as the one error left.
    session.send(change(Json::parse(R"({"start":{"line":2,"character":8},"end":{"line":2,"character":15}})"), "Layer2D"));
    out = session.diagnostics();
    const Json vector = ServerSession::published(out, mainPath);
    ASSERT_EQ(vector.size(), 1u) << vector;
    // The string's columns count UTF-16 units: the quotes and é one each, 😀 two: it ends at 11 + 5.
    EXPECT_EQ(vector[0]["range"], Json::parse(R"({"start":{"line":3,"character":11},"end":{"line":3,"character":16}})"));

    // Column 17 is one past the end of the string, so the space inserted after it goes too. The
    // text is then the same as at the start, and the two warnings of the piece come back with it.
    session.send(change(Json::parse(R"({"start":{"line":3,"character":11},"end":{"line":3,"character":17}})"), ""));
    out = session.diagnostics();
    EXPECT_EQ(ServerSession::published(out, mainPath), Json::array());
    EXPECT_EQ(ServerSession::published(out, piecePath).size(), 2u);
}

TEST(ServerDiagnosticsTest, APieceNothingIncludesIsCheckedForItsSyntaxAlone)
{
    const std::string alone = "/nowhere/piece.zfp";
    ServerSession session({{alone, "pic: NoSuchClass\n  text = \"not closed\n"}});
    session.initialize();
    session.open(alone);
    const Json found = ServerSession::published(session.diagnostics(), alone);
    // The unknown class is not reported, since class names are looked up when a project is
    // compiled; the open string is found by reading the text alone.
    ASSERT_EQ(found.size(), 1u) << found;
    EXPECT_EQ(found[0]["message"], "the string does not end on this line");
    // The opening quote marks the place: in "  text = " it follows nine characters, so it is at
    // column 9.
    EXPECT_EQ(found[0]["range"]["start"], Json::parse(R"({"line":1,"character":9})"));
}

// On the disk: the server finds the project a piece belongs to in the folder above it, and
// reports the piece's problem found by compiling that project.
TEST(ServerDiagnosticsTest, APieceOpenedFirstIsCheckedAsPartOfTheProjectAboveIt)
{
    namespace fs = std::filesystem;
    // The process id keeps test programs that run at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("lsp_tests_" + std::to_string(getpid()));
    fs::create_directories(dir / "parts");
    for (const auto& [name, text] : files()) {
        std::string edited = text;
        // Two letters change places, so the class becomes unknown while the text keeps its length
        // and its columns.
        if (name == piecePath)
            edited.replace(edited.find("RenderTarget"), 12, "RenderTargte");
        // Taking "/fx" off the name keeps the layout below dir, so the include in main.zfp still
        // finds parts/nodes.zfp. The stream is a temporary and closes at the end of the statement,
        // before the server reads the folder.
        std::ofstream(dir / fs::path(name).lexically_relative("/fx"), std::ios::binary) << edited;
    }
    const std::string piece = (dir / "parts" / "nodes.zfp").string();
    std::vector<Json> out;
    {
        // Made directly and not through a ServerSession with a map of texts, so the project comes
        // from the disk. The client opens the piece alone; main.zfp is for the server to find. The
        // block ends the server and closes the input before the folder is removed, while out lives
        // on for the checks.
        LanguageServer server;
        server.receive(Json{{"jsonrpc", "2.0"}, {"id", 0}, {"method", "initialize"}, {"params", Json::object()}}.dump());
        std::ifstream in(piece, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        server.receive(Json{{"jsonrpc", "2.0"},
                            {"method", "textDocument/didOpen"},
                            {"params", {{"textDocument", {{"uri", "file://" + piece}, {"version", 1}, {"text", text}}}}}}
                           .dump());
        for (const std::string& m : server.publishDiagnostics())
            out.push_back(Json::parse(m));
    }
    // Comes before the assertions, so a failed one, which leaves the test at once, does not leave
    // the folder behind.
    fs::remove_all(dir);
    const Json found = ServerSession::published(out, piece);
    ASSERT_EQ(found.size(), 1u) << found;
    EXPECT_EQ(found[0]["message"], "no class is called 'RenderTargte'; did you mean 'RenderTarget'?");
    EXPECT_EQ(found[0]["range"]["start"], Json::parse(R"({"line":0,"character":5})"));
    // The project's own file hears of what the missing node does there.
    EXPECT_EQ(ServerSession::published(out, (dir / "main.zfp").string())[0]["message"],
              "no node is labelled 'pic' in the graph");
}

TEST(ServerDiagnosticsTest, NothingIsPublishedWithoutAChange)
{
    ServerSession session(files());
    session.initialize();
    session.open(mainPath);
    // The first call delivers what opening the document brought about. Nothing changes before the
    // second, so it must give no messages at all, not the same ones again.
    EXPECT_FALSE(session.diagnostics().empty());
    EXPECT_TRUE(session.diagnostics().empty());
}

} // namespace
} // namespace zf::lsp::test
