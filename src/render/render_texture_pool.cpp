#include "render/render_texture_pool.h"

namespace zf {

RenderTexturePool& RenderTexturePool::instance()
{
    // Never destroyed: its GL objects belong to a context that may be gone at exit.
    static RenderTexturePool* pool = new RenderTexturePool;
    return *pool;
}

RenderTexture* RenderTexturePool::acquire(Vector2i size, bool hasDepth)
{
    for (const auto& entry : entries_) {
        if (entry->useCount == 0 && entry->width == size.x && entry->height == size.y &&
            (entry->hasDepth || !hasDepth)) {
            ++entry->useCount;
            return entry.get();
        }
    }
    entries_.push_back(std::make_unique<RenderTexture>(size, 1, hasDepth));
    return entries_.back().get();
}

} // namespace zf
