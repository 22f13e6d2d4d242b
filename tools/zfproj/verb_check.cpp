// check: every problem of a project that can be found without running it.

#include "graph/blob_reader.h"
#include "project/project_check.h"
#include "project/text_format/project_compiler.h"
#include "project/text_format/project_warnings.h"
#include "verbs.h"

namespace zf::zfproj {

namespace {

// A blob's problems: the loader's warnings, then those of its decompiled document (which has
// no places to point at).
std::vector<std::string> blobWarnings(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::vector<std::string> lines;
    for (const std::string& warning : checkLoads(bytes))
        lines.push_back(path + ": warning: " + warning);
    const OpenedProject opened = openProject(path);
    Diagnostics found = projectWarnings(opened.document);
    const Diagnostics scenes = sceneWarnings(opened.blob, opened.document);
    found.insert(found.end(), scenes.begin(), scenes.end());
    for (const std::string& warning : formatWarnings(path, found, opened.sourceMap))
        lines.push_back(warning);
    return lines;
}

} // namespace

int runCheck(const Arguments& args, Io& io)
{
    const std::string& path = args.positional[0];
    const std::vector<std::uint8_t> bytes = readFile(path);
    std::vector<std::string> lines;
    try {
        if (looksLikeBlob(bytes)) {
            lines = blobWarnings(path, bytes);
        } else {
            const SourceCheck check = checkSource(std::string(bytes.begin(), bytes.end()), path);
            if (!check.errors.empty())
                throw CompileError(path, check.errors);
            for (Diagnostic w : check.warnings) {
                w.message = "warning: " + w.message;
                lines.push_back(formatDiagnostic(path, w));
            }
        }
    } catch (const CompileError& e) {
        io.err << e.what() << "\n";
        return 1;
    } catch (const BlobError& e) {
        io.err << path << ": " << e.what() << "\n";
        return 1;
    }
    for (const std::string& line : lines)
        io.err << line << "\n";
    if (!lines.empty() && args.has("--werror")) {
        io.err << path << ": warnings are errors (--werror)\n";
        return 1;
    }
    // "ok" alone only when there is nothing to look at.
    if (lines.empty())
        io.out << path << ": ok\n";
    else
        io.out << path << ": checked, " << lines.size() << (lines.size() == 1 ? " warning\n" : " warnings\n");
    return 0;
}

} // namespace zf::zfproj
