#pragma once
// Saved tracks: one file per track, as sync editors export them and players read them.
// Named <base>_<encoded name>.track, where the encoded name keeps letters, digits, '.', '_'
// and '/' (a '/' makes a subfolder) and writes every other byte as '-' and two uppercase hex
// digits. The content is little-endian and unpadded: a key count (int32), then per key its
// row (int32), value (float32) and interpolation (uint8).

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "project/sync/sync_track.h"

namespace zf::sync {

inline constexpr std::size_t trackFileHeaderBytes = 4;
inline constexpr std::size_t trackFileKeyBytes = 9;

// "camera:rot.y" -> "camera-3Arot.y".
std::string encodeTrackName(std::string_view name);

// `base` + "_" + the encoded name + ".track"; `base` may hold folders ("sync/sync").
std::string trackFilePath(std::string_view base, std::string_view name);

struct TrackFileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Refuses, naming `fileName` and the reason, a file whose size does not match its count, a
// negative row, rows out of order or repeated, a value that is not a finite number, and an
// interpolation past the four kinds.
Track readTrackFile(std::span<const std::uint8_t> bytes, const std::string& fileName);
std::vector<std::uint8_t> writeTrackFile(const Track& track);
// Writes the file at `relative` inside `folder` whole or not at all, making its folders, never
// through a symbolic link nor outside the folder; throws TrackFileError saying why it could not.
void saveTrackFile(const std::string& folder, const std::string& relative, const Track& track);

} // namespace zf::sync
