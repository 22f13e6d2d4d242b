#pragma once
// The pictures in the graph view's boxes: what a bitmap or a render operator last drew. Nothing
// is drawn for them: a node that is not playing shows what it held when it last played (or
// nothing), so the graph view never changes what the demo computes. Only boxes on screen ask,
// and a bitmap is uploaded again only when it changed.

#include <imgui.h>

#include <cstdint>
#include <map>

#include "render/gl_handles.h"

namespace zf {

class Operator;

class GraphThumbnails {
public:
    // The node's picture in the box from `a` to `b` (its shape kept), if it has one.
    void draw(ImDrawList& draw, int item, Operator& node, ImVec2 a, ImVec2 b);
    // The project was read again: the operators are new.
    void clear() { bitmaps_.clear(); }

private:
    struct Uploaded {
        GlTexture texture;
        const Operator* of = nullptr;
        int change = -1;
    };
    std::map<int, Uploaded> bitmaps_;
};

} // namespace zf
