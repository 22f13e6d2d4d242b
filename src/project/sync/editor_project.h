#pragma once
// The sync editor's own project file (XML), so an editor opens with every track a project
// names, and the conversion of a curve into a track's keys, so a project's existing animation
// can move into the editor.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "project/sync/sync_track.h"
#include "project/text_format/project_document.h"

namespace zf::sync {

// <sync rows="ROWS"><tracks><track name="..."><key row value interpolation/>...; names
// escaped as XML wants them.
std::string editorProjectXml(const std::vector<std::pair<std::string, Track>>& tracks, std::uint32_t rows);

// A track that follows `curve` from its first key to its last, with rows `secondsPerRow` apart:
// a key on every row, linear between, leaving out each key that the keys either side of it
// already give within 1e-4 of the curve's range. Before its first and after its last key
// the track holds, as a curve with constant mappers does.
Track curveTrack(const doc::Curve& curve, double secondsPerRow);

} // namespace zf::sync
