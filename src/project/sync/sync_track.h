#pragma once
// A sync editor's track: keys on rows (a fixed number per beat), each with a value and the
// interpolation that leads to the next key. The value between keys follows the editor's
// formulas, so what the demo plays is what the editor shows.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zf::sync {

enum class Interpolation : std::uint8_t { Step = 0, Linear = 1, Smooth = 2, Ramp = 3 };
inline constexpr std::uint8_t interpolationCount = 4;
inline constexpr const char* interpolationNames[] = {"step", "linear", "smooth", "ramp"};
static_assert(std::size(interpolationNames) == interpolationCount);

// The interpolation a byte names, or nothing for bytes past the four kinds.
std::optional<Interpolation> interpolationFromByte(std::uint8_t byte);

struct Key {
    std::uint32_t row = 0;
    float value = 0.0f;
    Interpolation kind = Interpolation::Step;
    bool operator==(const Key&) const = default;
};

// f(t) of the kind that starts a segment: the fraction of the way to the next key's value.
double shapeOf(Interpolation kind, double t);

// Keys are held by row in a balanced tree, so that an editor setting or deleting keys one by
// one in a long track costs a logarithmic step each, not a move of every key after it.
class Track {
public:
    Track() = default;
    explicit Track(const std::vector<Key>& keys); // a later key wins over an earlier one on the same row

    // A key on a row that holds one replaces it.
    void setKey(Key key);
    // Answers whether there was a key on the row.
    bool deleteKey(std::uint32_t row);
    bool hasKeyOn(std::uint32_t row) const { return keys_.contains(row); }

    // The value at a fractional row: the first key's before it, the last key's after it, the
    // segment's formula between (chosen by the kind of the key at or before floor(row)); 0
    // without keys.
    double valueAt(double row) const;

    // In row order.
    std::vector<Key> keys() const;
    template <class Visit>
    void forEachKey(const Visit& visit) const
    {
        for (const auto& [row, held] : keys_)
            visit(Key{row, held.value, held.kind});
    }
    std::size_t size() const { return keys_.size(); }
    bool empty() const { return keys_.empty(); }
    bool operator==(const Track&) const = default;

private:
    struct Held {
        float value = 0.0f;
        Interpolation kind = Interpolation::Step;
        bool operator==(const Held&) const = default;
    };
    std::map<std::uint32_t, Held> keys_;
};

// What a project and a live editor may hold: tracks a source names, keys on one track, and
// keys on all of them together. A key on every row at 8 rows a beat and 125 beats a minute
// fills a track in 16 minutes; the caps are there so that an editor gone wrong cannot take
// the program's memory or its frames (a track at the cap is converted to its curve in about
// 2 ms, which the live link does once a frame while its keys change).
inline constexpr std::size_t maxTracks = 1024;
inline constexpr std::size_t maxKeysPerTrack = 1 << 14;
inline constexpr std::size_t maxKeysHeld = 1 << 19;

// Track names as editors accept them (not empty, no zero byte), at most this long, and whose
// parts between slashes (folders of the saved tracks) are names.
inline constexpr std::size_t maxTrackNameBytes = 255;
// "" when the name is fine, otherwise what is wrong with it.
std::string trackNameProblem(std::string_view name);

} // namespace zf::sync
