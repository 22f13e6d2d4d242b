#include "playback/frame_clock.h"

namespace zf {

std::vector<std::uint64_t> syncPositions(double lengthSeconds, const std::function<std::uint64_t(double)>& secondsToBytes)
{
    std::vector<std::uint64_t> positions;
    const std::uint64_t step = secondsToBytes(syncInterval);
    const double n = lengthSeconds * 50.0;
    if (step == 0 || !(n > 0))
        return positions;
    for (std::uint64_t i = 0; n > static_cast<double>(i); ++i) {
        // i goes through single precision first, as the callback times always did.
        const double t = static_cast<double>(static_cast<float>(i)) * syncInterval;
        const std::uint64_t p = secondsToBytes(t);
        positions.push_back((p / step + 1) * step);
    }
    return positions;
}

} // namespace zf
