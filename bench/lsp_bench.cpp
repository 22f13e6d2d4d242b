// The language server on the production's sources, as an editor drives it: a keystroke in a
// piece the production includes, then the diagnostics of the whole production (compiled with
// every check `zfproj check` makes), a completion or a hover.
//
//   build/bench/lsp_bench --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include <fstream>
#include <iterator>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "lsp/language_server.h"

namespace {

using Json = nlohmann::json;

const std::string root = std::string(ZF_SOURCE_DIR) + "/projects/zentrofalk.zfp";
const std::string piece = std::string(ZF_SOURCE_DIR) + "/projects/zentrofalk/intro.zfp";

std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Json message(const char* method, Json params, int id = -1)
{
    Json m = {{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}};
    if (id >= 0)
        m["id"] = id;
    return m;
}

// A server with the production's root and its intro open, diagnostics sent once.
struct Session {
    zf::lsp::LanguageServer server;
    std::string text = readText(piece);
    int version = 1;

    Session()
    {
        server.receive(message("initialize", {{"rootUri", "file://" + std::string(ZF_SOURCE_DIR) + "/projects"}}, 0).dump());
        for (const std::string& path : {root, piece})
            server.receive(message("textDocument/didOpen",
                                   {{"textDocument", {{"uri", "file://" + path}, {"version", 1}, {"text", readText(path)}}}})
                               .dump());
        server.publishDiagnostics();
    }
    // A keystroke: a digit of the dust's seed changes (line 31, "seed = 5").
    void type()
    {
        const std::string edit = std::to_string(++version % 9 + 1);
        server.receive(message("textDocument/didChange",
                               {{"textDocument", {{"uri", "file://" + piece}, {"version", version}}},
                                {"contentChanges", {{{"range", {{"start", {{"line", 31}, {"character", 13}}},
                                                                {"end", {{"line", 31}, {"character", 14}}}}},
                                                     {"text", edit}}}}})
                           .dump());
    }
    std::size_t ask(const char* method, int line, int character)
    {
        return server.receive(message(method,
                                      {{"textDocument", {{"uri", "file://" + piece}}},
                                       {"position", {{"line", line}, {"character", character}}}},
                                      7)
                                  .dump())
            .front()
            .size();
    }
};

void BM_DiagnosticsAfterAKeystroke(benchmark::State& state)
{
    Session session;
    for (auto _ : state) {
        session.type();
        const std::vector<std::string> sent = session.server.publishDiagnostics();
        benchmark::DoNotOptimize(sent.size());
        if (sent.size() < 14) // the root and its thirteen pieces
            state.SkipWithError("diagnostics missing");
    }
}
BENCHMARK(BM_DiagnosticsAfterAKeystroke)->Unit(benchmark::kMillisecond);

// Completion of the fields a node has not written yet, on a blank line under introDustCloud;
// the keystroke before it makes the server read the sources again.
void BM_CompletionAfterAKeystroke(benchmark::State& state)
{
    Session session;
    for (auto _ : state) {
        session.type();
        benchmark::DoNotOptimize(session.ask("textDocument/completion", 31, 6));
    }
}
BENCHMARK(BM_CompletionAfterAKeystroke)->Unit(benchmark::kMillisecond);

// Hover over a class name (SceneDustParticles), after a keystroke.
void BM_HoverAfterAKeystroke(benchmark::State& state)
{
    Session session;
    for (auto _ : state) {
        session.type();
        benchmark::DoNotOptimize(session.ask("textDocument/hover", 29, 25));
    }
}
BENCHMARK(BM_HoverAfterAKeystroke)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
