/*
 * Turns a command line into one call of a verb's function, and the outcome into an exit status.
 * The first argument picks a row from a fixed table, and that row then steers the parsing, the
 * help text and the call. The function receives the parsed arguments and two streams: results go
 * straight to the output, while messages pass through a line buffer that makes them printable
 * before they reach the terminal. Errors thrown while parsing or running are caught at the end,
 * where wrong usage becomes status 2 and other failures become status 1.
 */
#include "zfproj.h"

#include <algorithm>
#include <ostream>
#include <streambuf>
#include <string>

#include "graph/blob_reader.h"
#include "graph/printable_text.h"
#include "verbs.h"

namespace zf::zfproj {

namespace {

// One row of the verb table. The parser relies on the counts and option lists here, and both help
// texts print the usage and summary, so a changed option has to be changed in the list and in the
// usage text.
struct Verb {
    const char* name;
    const char* usage;   // what follows the verb
    const char* summary; // what it does
    // The exact number of arguments besides options. The parser enforces it before the function
    // runs, which is why a verb may read args.positional[0] without testing the size.
    int positionals;
    std::vector<std::string> valueOptions; // options that take a value
    // Its result is handed back unchanged as the exit status.
    int (*run)(const Arguments&, Io&);
    // Last and with a default, so that rows of verbs without flags can end at the function.
    std::vector<std::string> flagOptions = {}; // options without a value
};

// A new verb is one row here and one function in verbs.h.
const std::vector<Verb>& verbs()
{
    // Built on the first call and kept until the program ends, so the pointers findVerb gives out
    // stay valid. The order of the rows is the order in the help.
    static const std::vector<Verb> table = {
        {"classes", "", "list every operator class by family with what it is for", 0, {}, runClasses},
        {"describe", "CLASS", "show a class: what it is for, its fields in order with their kinds, defaults and words", 1, {},
         runDescribe},
        {"reference", "[-o OUT.md]", "write the reference of every class as Markdown (docs/operators.md)", 0, {"-o"},
         runReference},
        {"compile", "SRC -o OUT.blob [--werror]",
         "compile a project source into a blob; with --werror its warnings are errors", 1, {"-o"}, runCompile,
         {"--werror"}},
        {"decompile", "BLOB [-o OUT.zfp]", "write a blob as a project source (to stdout without -o)", 1, {"-o"},
         runDecompile},
        {"check", "PROJECT [--werror]",
         "load a project without running it and report every problem found, and warnings about what will "
         "never show; with --werror the warnings are errors",
         1, {}, runCheck, {"--werror"}},
        {"stats", "PROJECT", "count operators by class, roots, links, tracks, clips and bindings", 1, {}, runStats},
        {"dot", "PROJECT", "write the graph for Graphviz: tree edges solid, link-table edges dashed, "
                           "parameter links dotted",
         1, {}, runDot},
        {"eval", "PROJECT NODE --time T [--time T ...] [--sync [HOST:]PORT]",
         "load and precalculate the project, then print the float NODE at each time, one line each, with the "
         "music's spectrum at that time as the program has it (--music FILE, else zu_lamo.mp3 where the program "
         "finds it); --sync fetches the keys of the project's sync tracks from the editor there first",
         2, {"--time", "--music", "--sync"},
         runEval},
        {"sync-export", "PROJECT [-o OUT.xml] [--tracks DIR] [--curves]",
         "write the project's sync tracks (with the keys of their saved files) as a sync editor's project file "
         "(-o) and as saved track files under DIR (--tracks, named as the project names them); --curves adds a track "
         "LABEL:FIELD for every curve of a labelled node, its keys sampled from the curve on every row, and says "
         "what to write to follow it",
         1, {"-o", "--tracks"}, runSyncExport, {"--curves"}},
        {"mesh", "PROJECT NODE [--time T] -o OUT.obj|OUT.csv",
         "write a mesh node's result as Wavefront OBJ, or every vertex field as CSV", 2, {"--time", "-o"},
         runMesh},
        {"spline", "PROJECT NODE [--time T] --from A --to B --samples N",
         "print N points of a spline node from t = A to t = B as CSV", 2, {"--time", "--from", "--to", "--samples"},
         runSpline},
        {"bitmap", "PROJECT NODE [--time T] -o OUT.png|OUT.rgba",
         "write a bitmap node's image as PNG, or as raw bytes (row 0 first, red, green, blue, alpha) "
         "and print its width and height",
         2, {"--time", "-o"}, runBitmap},
        {"frame", "PROJECT [--time T] [--size WxH] [--aspect W:H] [--music FILE] [--sync [HOST:]PORT] [--gl-debug] -o OUT.png",
         "load and precalculate the project, then draw the frame at music time T (default 0) "
         "off-screen at W x H (default 640x480) with the aspect of that size (or W:H), with the music's "
         "spectrum as the program has it (FILE, else zu_lamo.mp3 where the program finds it), and write it as PNG; "
         "--gl-debug reports the driver's errors and warnings as the program's --gl-debug does; --sync as for eval",
         1, {"--time", "--size", "--aspect", "--music", "--sync", "-o"}, runFrame, {"--gl-debug"}},
        {"spectrum", "--music FILE [--from A] [--to B] [--step S] [--bins N] [--samples N]",
         "print, as CSV, the first N magnitudes (default 32) of the music's spectrum every S seconds (default "
         "0.02) from A to B, as a project's ArrayFFT of the music's samples (default 2048) sees them",
         0, {"--music", "--from", "--to", "--step", "--bins", "--samples"}, runSpectrum},
        {"contact-sheet",
         "PROJECT --times FROM:TO:COUNT [--size WxH] [--aspect W:H] [--columns N] [--music FILE] [--sync [HOST:]PORT] "
         "[--gl-debug] -o OUT.png",
         "draw COUNT frames at music times from FROM, (TO - FROM) / COUNT apart, at W x H (default 320x180, with its "
         "aspect unless --aspect) in a grid "
         "of N columns (default 4), each labelled with its time, bar and section and with the music's spectrum "
         "at that time under it; --gl-debug and --sync as for frame",
         1, {"--times", "--size", "--aspect", "--columns", "--music", "--sync", "-o"}, runContactSheet, {"--gl-debug"}},
        {"release", "PROJECT [--music FILE] [--name NAME] -o NAME.tar.gz",
         "check the project and write it as a folder NAME/ in a reproducible archive that plays with one command, "
         "./run, on a Linux machine with a GL driver and nothing of ours installed: the player with the libraries "
         "it needs beyond the base every desktop has, the fonts its text uses, the blob, the music (FILE, else "
         "zu_lamo.mp3 where the program finds it) and NAME.nfo (length, sections, how to run it, licences); NAME is "
         "the archive's name unless --name says otherwise",
         1, {"--music", "--name", "-o"}, runRelease},
        {"format", "SRC [-o OUT.zfp] [--check]",
         "lay a project source out in the one style (indentation and spacing; comments, notation and order "
         "kept) and print it, or write it to OUT (which may be SRC); --check only says whether it is laid out so "
         "(exit status 1 when not)",
         1, {"-o"}, runFormat, {"--check"}},
        {"lsp", "",
         "serve the Language Server Protocol on standard input and output for project sources: diagnostics as "
         "you type, hover, completion, definitions, references, renaming, symbols, folding and formatting "
         "(docs/editors.md)",
         0, {}, runLsp},
        {"embed", "BLOB -o OUT.cpp", "write a blob as C++ source defining zf::builtinProjectBlob() (used by the build)",
         1, {"-o"}, runEmbed},
    };
    return table;
}

// Lists the verbs straight from the table, so a new row shows up here without further work.
void printHelp(std::ostream& out)
{
    out << "usage: zfproj VERB ARGUMENTS\n\n"
           "Compiles, decompiles, checks and inspects zentrofalk projects. PROJECT is a project\n"
           "source (.zfp) or a compiled blob; a file holding a zero byte is taken as a blob.\n"
           "NODE is a node's label or #N, its item index (from 1, in the order the nodes are\n"
           "written). The settings take the dialog's default choices.\n\nverbs:\n";
    for (const Verb& verb : verbs())
        out << "  " << verb.name << " " << verb.usage << "\n      " << verb.summary << "\n";
    out << "\nzfproj VERB --help shows one verb; zfproj --version the version. Exit status: 0 success, 1\n"
           "failure, 2 wrong usage.\n";
}

void printVerbHelp(const Verb& verb, std::ostream& out)
{
    out << "usage: zfproj " << verb.name << " " << verb.usage << "\n\n" << verb.summary << "\n";
}

// The name must match in full, without abbreviations. The result points into the table, or is null
// when no row matches.
const Verb* findVerb(const std::string& name)
{
    for (const Verb& verb : verbs())
        if (name == verb.name)
            return &verb;
    return nullptr;
}

// Options may come anywhere; an option's value is the next argument even when it starts
// with a minus (--time -0.25), or follows an = (--time=-0.25).
Arguments parseArguments(const Verb& verb, const std::vector<std::string>& args)
{
    Arguments parsed;
    // Starts at 1 because args[0] is the verb itself.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An empty argument and a lone minus count as positional. Anything longer that starts with
        // a minus is read as an option, unless it was taken as the value of the option before it.
        if (arg.size() < 2 || arg[0] != '-') {
            parsed.positional.push_back(arg);
            continue;
        }
        const std::size_t equals = arg.find('=');
        // Without an equals sign, find gives npos and the name is the whole argument. For
        // --time=-0.25 the name is --time, and the value is what follows the first equals sign, so
        // a value may contain more of them.
        const std::string name = arg.substr(0, equals);
        // Flags are compared with the whole argument, not with the name before the equals sign. So
        // --werror=1 is no flag and is refused below as an unknown option.
        if (std::find(verb.flagOptions.begin(), verb.flagOptions.end(), arg) != verb.flagOptions.end()) {
            // The empty value is a placeholder that gives the flag an entry among the options.
            parsed.options[arg].push_back("");
            continue;
        }
        if (std::find(verb.valueOptions.begin(), verb.valueOptions.end(), name) == verb.valueOptions.end())
            throw UsageError("unknown option " + name + " for " + verb.name);
        if (equals != std::string::npos)
            parsed.options[name].push_back(arg.substr(equals + 1));
        else if (i + 1 < args.size())
            parsed.options[name].push_back(args[++i]);
        else
            throw UsageError(name + " needs a value");
    }
    // Too many arguments are refused as well as too few.
    if (static_cast<int>(parsed.positional.size()) != verb.positionals)
        throw UsageError(std::string(verb.name) + " takes " + verb.usage);
    return parsed;
}

// The error stream, a line at a time, with what the lines quote from files and arguments
// made printable before it reaches the terminal.
class PrintableLines : public std::streambuf {
public:
    // Sets up no put area, so the characters written to the stream arrive one by one in overflow.
    explicit PrintableLines(std::ostream& to) : to_(to) {}
    // Writes out a last line that did not end in a newline, which would otherwise be lost.
    ~PrintableLines() override { flushLine(); }

protected:
    int_type overflow(int_type c) override
    {
        // An end-of-file value carries no character to store; the answer only has to differ from
        // eof, which would report failure.
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        line_ += traits_type::to_char_type(c);
        if (c == '\n')
            flushLine();
        return c;
    }
    int sync() override
    {
        // A flush sends an unfinished line on as it is, so the text around the flush is made
        // printable in two pieces.
        flushLine();
        // A result of -1 tells the stream that the flush failed, and the stream then sets its bad
        // bit.
        return to_.flush() ? 0 : -1;
    }

private:
    void flushLine()
    {
        to_ << printableText(line_);
        line_.clear();
    }

    // Not owned; the stream behind it must outlive this buffer, whose destructor still writes to
    // it.
    std::ostream& to_;
    std::string line_;
};

// Looks at the raw arguments in any place, so --help counts even where it would be an option's
// value.
bool asksForHelp(const std::vector<std::string>& args)
{
    return std::any_of(args.begin(), args.end(), [](const std::string& a) { return a == "--help" || a == "-h"; });
}

} // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& terminal)
{
    // The buffer is declared before the stream that uses it and so is destroyed after it, when its
    // destructor writes what is left.
    PrintableLines errBuffer(terminal);
    std::ostream err(&errBuffer);
    Io io{out, err};
    const Verb* verb = args.empty() ? nullptr : findVerb(args[0]);
    // The general help answers an empty command line, the word help, and --help without a known
    // verb. With no arguments it is a usage error, so it goes to the error stream with status 2;
    // when asked for, it goes to the output with status 0. The test for an empty list comes first,
    // which keeps args[0] from being read when there is none.
    if (args.empty() || (!verb && asksForHelp(args)) || args[0] == "help") {
        printHelp(args.empty() ? err : out);
        return args.empty() ? 2 : 0;
    }
    if (!verb) {
        err << "zfproj: unknown verb '" << args[0] << "' (zfproj --help lists them)\n";
        return 2;
    }
    // Comes before parsing, so stats --help works without the project that stats otherwise
    // demands.
    if (asksForHelp(args)) {
        printVerbHelp(*verb, out);
        return 0;
    }
    try {
        // Parsing happens inside the try block, so its usage errors are reported like those the
        // verbs throw themselves.
        return verb->run(parseArguments(*verb, args), io);
    } catch (const UsageError& e) {
        err << "zfproj: " << e.what() << "\nusage: zfproj " << verb->name << " " << verb->usage << "\n";
        return 2;
    } catch (const ProjectError& e) {
        // Printed without the zfproj prefix that the other handlers add. Handlers are tried in
        // order, so the one for std::exception has to stay last.
        err << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        err << "zfproj: " << e.what() << "\n";
        return 1;
    }
}

} // namespace zf::zfproj
