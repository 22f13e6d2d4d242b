// check: every problem of a project that can be found without running it.

#include "graph/blob_reader.h"
#include "project/text_format/project_compiler.h"
#include "verbs.h"

namespace zf::zfproj {

int runCheck(const Arguments& args, Io& io)
{
    const std::string& path = args.positional[0];
    const std::vector<std::uint8_t> bytes = readFile(path);
    std::vector<std::string> warnings;
    try {
        if (looksLikeBlob(bytes))
            warnings = checkLoads(bytes);
        else
            compileProject(std::string(bytes.begin(), bytes.end()), path);
    } catch (const CompileError& e) {
        io.err << e.what() << "\n";
        return 1;
    } catch (const BlobError& e) {
        io.err << path << ": " << e.what() << "\n";
        return 1;
    }
    for (const std::string& warning : warnings)
        io.err << path << ": warning: " << warning << "\n";
    io.out << path << ": ok\n";
    return 0;
}

} // namespace zf::zfproj
