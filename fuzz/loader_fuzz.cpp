// libFuzzer target: any byte string given to the project loader either loads or is rejected
// with a BlobError; anything else (a crash, a sanitizer report, another exception) is a bug.
#include <cstddef>
#include <cstdint>
#include <span>

#include "graph/blob_reader.h"
#include "project/project_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        zf::ProjectLoader loader(std::span<const std::uint8_t>(data, size), zf::DemoSettings{});
        loader.buildProject(/*withPrecalculation=*/false);
    } catch (const zf::BlobError&) {
    }
    return 0;
}
