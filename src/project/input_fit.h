#pragma once
// What fits an input slot, for the graph view's palette: the family the class's own words for
// its inputs (the class registry's "two bitmaps: the base, then the overlay", "three: the scene
// child, the base texture, the normal map (render operators)") name for that slot.

#include <cstddef>
#include <optional>
#include <string_view>

#include "graph/type_ids.h"

namespace zf {

// The family the words name for input `slot`: the piece after the colon that stands at that
// place (the last piece for any later slot), or the words before the colon, or the whole text
// when it has no colon. Nothing when the words name no family ("none", "what it draws").
std::optional<Family> familyNamed(std::string_view inputWords, std::size_t slot);

// The same for a class, by the registry's words.
std::optional<Family> inputFamily(int typeId, std::size_t slot);

} // namespace zf
