#pragma once
// The records of a project blob around its nodes (the loading-screen marker, the link table,
// the timeline, the setting bindings) and inside them (curves), each named and read in this
// one place. The loader and the decompiler both read through here, so they agree on what a
// blob holds and on which blobs are wrong, and say so with the same words. What the records
// mean is the reader's business: these functions check only what no reader could accept.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "graph/blob_reader.h"

namespace zf::blob {

// The first int32 of a blob that starts with a loading-screen graph.
inline constexpr std::int32_t loadingScreenMagic = 465144;
// Operators one section may hold.
inline constexpr int maxOperatorsPerSection = 9999;
// How deep nodes may nest (a root is at depth 1). Far beyond any real project, it keeps the
// recursive readers and writers of a project within the stack whatever the input.
inline constexpr int maxNodeDepth = 1000;
// Bindings the program uses: five floats for the dialog's choices, then the music's array.
inline constexpr int settingBindingCount = 6;

inline constexpr std::size_t linkBytes = 12; // target, source, position: three int32
inline constexpr std::size_t clipBytes = 16; // root int32, then start, end, offset, scale as fixed24
inline constexpr std::size_t keyBytes = 17;  // five fixed24 numbers and two kind bytes

// One key of a curve as stored: fixed24 numbers as steps of 1/1024.
struct KeyRecord {
    std::int32_t time, value, tension, bias, continuity;
    std::uint8_t inKind, outKind;
};

struct CurveRecord {
    std::int32_t before = 0; // mapper kinds, 0 to 3
    std::int32_t after = 0;
    std::vector<KeyRecord> keys; // at least one, times never decreasing
};

// Reads one curve, rejecting mapper and interpolation kinds without a meaning, a curve
// without keys, more keys than bytes, and key times that go back.
CurveRecord readCurve(BlobReader& in);

// True, and read past, when the blob starts with the loading-screen marker; otherwise the
// position goes back to the start.
bool readLoadingScreenMarker(BlobReader& in);

// A node list's count; a count below 1 is an empty list.
inline std::int32_t readNodeCount(BlobReader& in) { return in.readInt32(); }

struct LinkRecord {
    std::int32_t target, source, position;
    std::size_t offset; // of the target; the source follows 4 bytes later
};
// Each link goes to `onLink` as soon as it is read, so that a reader that resolves it reports
// the first problem in byte order.
void readLinks(BlobReader& in, const std::function<void(const LinkRecord&)>& onLink);

struct ClipRecord {
    std::int32_t root;
    std::int32_t start, end, offset, scale; // fixed24 steps; scale is never 0
    std::size_t at;                          // where the record starts (the root)
};
// Tracks until a clip count of 0: each clip goes to `onClip` as soon as it is read, and
// `onTrackEnd` follows the last clip of each track.
void readTimeline(BlobReader& in, const std::function<void(const ClipRecord&)>& onClip,
                  const std::function<void()>& onTrackEnd);

struct BindingRecord {
    std::int32_t index;
    std::size_t offset;
};
// At least settingBindingCount of them.
std::vector<BindingRecord> readSettingBindings(BlobReader& in);

// The blob ends right after the setting bindings.
void expectEnd(BlobReader& in);

} // namespace zf::blob
