// format: a source laid out in the source style (project/text_format/source_style.h).

#include "project/text_format/source_style.h"
#include "verbs.h"

namespace zf::zfproj {

// Reformats a source held entirely in memory, then either compares it with the original or outputs
// it. With --check no formatted text is written, and the exit status alone tells whether the
// layout matches.
int runFormat(const Arguments& args, Io& io)
{
    const std::string& path = args.positional[0];
    const std::vector<std::uint8_t> bytes = readFile(path);
    const std::string text(bytes.begin(), bytes.end());
    Diagnostics problems;
    const std::optional<std::string> formatted = formatSource(text, problems);
    if (!formatted)
        throw ProjectError(std::string(CompileError(path, problems).what()) + "\n" + path + ": not formatted: its lines cannot be read");
    if (args.has("--check")) {
        if (*formatted == text)
            return 0;
        io.err << path << ": not formatted (zfproj format " << path << " -o " << path << " formats it)\n";
        return 1;
    }
    // The input has been read completely by now, so -o may name the same file.
    if (args.has("-o"))
        writeFile(args.value("-o"), *formatted);
    else
        io.out << *formatted;
    return 0;
}

} // namespace zf::zfproj
