#pragma once
// A field's menu in the inspector (right-click on its widget): a key at the playhead (a
// constant becomes a curve with that one key; a curve gets one), a link to a float node, a
// sync track to follow, or back to its default. Each is a structural edit written into the
// source through the session.

#include <cstddef>
#include <functional>

#include "studio_view/places.h"

namespace zf {

class EditSession;
namespace doc {
struct Node;
}

// Attached to the last widget drawn. The entry chosen comes back as what to do once the
// inspector has drawn the node (an edit replaces the document it draws from).
std::function<void()> drawFieldMenu(EditSession& session, const doc::Node& node, int item, std::size_t field,
                                    StudioPlaces& places);

} // namespace zf
