#pragma once
// A track as a curve of the blob, so that a project plays its tracks without the editor.
// Rows become times on the music's clock; each key keeps its value at its row; step, linear
// and smooth segments are the curve's own hold, linear and flat-tangent kinds (the same
// formulas); a ramp (t squared), which no curve kind draws, is drawn by linear pieces close
// enough that it strays less than 1e-4 of the segment's rise. Times and values land on the
// blob's 1/1024 steps, whichever way the keys come (saved files or the live editor), so the
// two always agree.

#include <string>
#include <vector>

#include "graph/animation_operator.h"
#include "project/sync/sync_track.h"
#include "project/text_format/project_document.h"

namespace zf::sync {

// A ramp's linear pieces are at most this fraction of it long: a chord of t squared over a
// piece h long strays at most h^2 / 4 = 1e-4 of the rise.
inline constexpr int rampPiecesAtLeast = 50;

// "" when the blob can hold `key` with rows `secondsPerRow` apart: its time (the first frame
// at or after its row) and its value within the blob's fixed-point range. Otherwise what is
// wrong, naming the row and the value.
std::string keyProblem(const Key& key, double secondsPerRow);

// The curve for `track`, with rows `secondsPerRow` apart; a track without keys is a curve that
// holds 0. Throws std::runtime_error naming the row when a key falls outside the blob's range
// of times or values.
doc::Curve trackCurve(const Track& track, double secondsPerRow);
// The same into `curve`, whose room is reused (the live link converts long tracks often).
void trackCurveInto(const Track& track, double secondsPerRow, doc::Curve& curve);

// The curve's keys as a loaded curve holds them, to replace a running curve's keys.
std::vector<AnimationKey> animationKeys(const doc::Curve& curve);
void animationKeysInto(const doc::Curve& curve, std::vector<AnimationKey>& keys);

} // namespace zf::sync
