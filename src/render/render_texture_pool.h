#pragma once
// RenderTexturePool: every render texture of the run, handed out by exact size. Holders give
// an entry back by decrementing its useCount; entries are never destroyed, so the pool grows
// to the most textures of each size ever held at once.

#include <memory>
#include <vector>

#include "render/render_texture.h"

namespace zf {

class RenderTexturePool {
public:
    static RenderTexturePool& instance();

    // The first free entry of exactly this size (with depth storage when asked for), its
    // useCount now 1; a new entry when none is free.
    RenderTexture* acquire(Vector2i size, bool hasDepth);

    const std::vector<std::unique_ptr<RenderTexture>>& entries() const { return entries_; }

    // Deletes every entry: for the end of a GL context, while it is still current, once the
    // operators holding entries are gone. A later context starts afresh.
    void clear() { entries_.clear(); }

private:
    std::vector<std::unique_ptr<RenderTexture>> entries_;
};

} // namespace zf
