#include "project/sync/sync_track.h"

#include <algorithm>
#include <cmath>

namespace zf::sync {

std::optional<Interpolation> interpolationFromByte(std::uint8_t byte)
{
    if (byte >= interpolationCount)
        return std::nullopt;
    return static_cast<Interpolation>(byte);
}

double shapeOf(Interpolation kind, double t)
{
    switch (kind) {
    case Interpolation::Step:
        return 0.0;
    case Interpolation::Linear:
        return t;
    case Interpolation::Smooth:
        return t * t * (3.0 - 2.0 * t);
    case Interpolation::Ramp:
        return t * t;
    }
    return 0.0;
}

Track::Track(std::vector<Key> keys)
{
    for (const Key& key : keys)
        setKey(key);
}

void Track::setKey(Key key)
{
    const auto at = std::lower_bound(keys_.begin(), keys_.end(), key.row,
                                     [](const Key& k, std::uint32_t row) { return k.row < row; });
    if (at != keys_.end() && at->row == key.row)
        *at = key;
    else
        keys_.insert(at, key);
}

bool Track::deleteKey(std::uint32_t row)
{
    const auto at = std::lower_bound(keys_.begin(), keys_.end(), row,
                                     [](const Key& k, std::uint32_t r) { return k.row < r; });
    if (at == keys_.end() || at->row != row)
        return false;
    keys_.erase(at);
    return true;
}

double Track::valueAt(double row) const
{
    if (keys_.empty())
        return 0.0;
    const double whole = std::floor(row);
    if (whole < keys_.front().row)
        return keys_.front().value;
    // The last key at or before the whole row.
    const auto next = std::upper_bound(keys_.begin(), keys_.end(), whole,
                                       [](double r, const Key& k) { return r < k.row; });
    if (next == keys_.end())
        return keys_.back().value;
    const Key& k0 = *(next - 1);
    const Key& k1 = *next;
    const double t = (row - k0.row) / (double(k1.row) - k0.row);
    return k0.value + (double(k1.value) - k0.value) * shapeOf(k0.kind, t);
}

std::string trackNameProblem(std::string_view name)
{
    if (name.empty())
        return "a track name is empty";
    if (name.size() > maxTrackNameBytes)
        return "a track name is longer than " + std::to_string(maxTrackNameBytes) + " bytes";
    if (name.find('\0') != std::string_view::npos)
        return "a track name holds a zero byte";
    // A '/' makes a folder of the saved tracks: each part must be a name, so that no track
    // is saved outside the tracks' folder.
    for (std::size_t start = 0;;) {
        const std::size_t end = name.find('/', start);
        const std::string_view part = name.substr(start, end == std::string_view::npos ? name.npos : end - start);
        if (part.empty() || part == "." || part == "..")
            return "the track name '" + std::string(name) + "' has an empty, '.' or '..' part between slashes";
        if (end == std::string_view::npos)
            return "";
        start = end + 1;
    }
}

} // namespace zf::sync
