/*
 * Keeps a track's keys in one map ordered by row and works out the track's value at a fractional
 * row from it. The constructor and single edits both go through setKey, so a repeated row is
 * settled the same way in both. valueAt uses the map's order to find the segment around a row and
 * leaves the segment's shape to shapeOf. The name check stands apart and touches no track.
 */
#include "project/sync/sync_track.h"

#include <algorithm>
#include <cmath>
#include <iterator>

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

Track::Track(const std::vector<Key>& keys)
{
    for (const Key& key : keys)
        setKey(key);
}

void Track::setKey(Key key) { keys_.insert_or_assign(key.row, Held{key.value, key.kind}); }

bool Track::deleteKey(std::uint32_t row) { return keys_.erase(row) > 0; }

std::vector<Key> Track::keys() const
{
    std::vector<Key> out;
    out.reserve(keys_.size());
    for (const auto& [row, held] : keys_)
        out.push_back({row, held.value, held.kind});
    return out;
}

double Track::valueAt(double row) const
{
    if (keys_.empty())
        return 0.0;
    const double whole = std::floor(row);
    // Rows before the first key end here, negative ones among them, ahead of the cast to an
    // unsigned row below.
    if (whole < keys_.begin()->first)
        return keys_.begin()->second.value;
    // The first key after the whole row; the key before it starts the segment.
    const auto next = whole >= double(UINT32_MAX) ? keys_.end() : keys_.upper_bound(static_cast<std::uint32_t>(whole));
    if (next == keys_.end())
        return keys_.rbegin()->second.value;
    const auto k0 = std::prev(next);
    // Rows are unique in the map, so the divisor is at least 1. With a linear key of 10 on row 4
    // and a key of 20 on row 8, row 5 gives t = 0.25 and the value 12.5.
    const double t = (row - k0->first) / (double(next->first) - k0->first);
    return k0->second.value + (double(next->second.value) - k0->second.value) * shapeOf(k0->second.kind, t);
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
        // After a trailing slash, start equals the name's size, so the next part is empty and "a/"
        // is refused.
        start = end + 1;
    }
}

} // namespace zf::sync
