// libFuzzer target: a saved track file, as people pass them around. It is read or refused with
// a TrackFileError; a track read is written back to the same bytes, and turned into a curve or
// refused with the reason (a key the blob cannot hold). Anything else is a bug.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <stdexcept>

#include "project/sync/track_curve.h"
#include "project/sync/track_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    zf::sync::Track track;
    try {
        track = zf::sync::readTrackFile(bytes, "fuzz.track");
    } catch (const zf::sync::TrackFileError&) {
        return 0;
    }
    const std::vector<std::uint8_t> again = zf::sync::writeTrackFile(track);
    if (again.size() != size || !std::equal(again.begin(), again.end(), data))
        std::abort();
    try {
        zf::sync::trackCurve(track, 0.06);
    } catch (const std::runtime_error&) {
    }
    return 0;
}
