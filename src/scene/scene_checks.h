#pragma once
// What a project's scenes will do wrong, found without drawing: trees nested deeper than GL's
// stacks (the deepest nodes then draw without their own state) and parameter values that only
// give broken pictures. The project tools report these as warnings.

#include <string>
#include <vector>

#include "graph/operator.h"

namespace zf {

struct SceneWarning {
    const Operator* node;
    std::string message;
};

// Stack levels the checks count with: what GL guarantees for attributes (16) and the
// modelview (32), and what Mesa gives for texture matrices (10). The frame loop, a render
// merge and the scene pass itself hold three attribute levels before the first node.
inline constexpr int checkedAttributeLevels = 16;
inline constexpr int checkedModelviewLevels = 32;
inline constexpr int checkedTextureLevels = 10;
inline constexpr int attributeLevelsBeforeAScene = 3;

// Walks every scene drawn by a SceneToRender among `operators` (item table order; null
// entries are skipped). Parameter values are read as they stand (time 0 for animations).
std::vector<SceneWarning> checkScenes(const std::vector<Operator*>& operators);

} // namespace zf
