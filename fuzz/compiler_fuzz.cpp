// libFuzzer target: any text given to the project compiler either compiles or is rejected with
// a CompileError. A project it compiles must also decompile, and the decompiled source must
// compile to the same bytes: the two readers and the two writers agree on every input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "project/text_format/project_compiler.h"
#include "project/text_format/project_decompiler.h"
#include "project/text_format/source_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view source(reinterpret_cast<const char*>(data), size);
    zf::CompiledProject compiled;
    try {
        compiled = zf::compileProject(source, "fuzz.zfp");
    } catch (const zf::CompileError&) {
        return 0;
    }
    const zf::DecompiledProject decompiled = zf::decompileProject(compiled.blob);
    const zf::CompiledProject again = zf::compileProject(decompiled.text, "decompiled.zfp");
    if (again.blob != compiled.blob)
        std::abort();
    return 0;
}
