/*
 * Lends textures by counting holders in each entry's useCount: acquire scans for a free entry that
 * fits or adds one, and the handle it returns lowers the count on release. A handle also carries
 * its context's serial, so one that outlives the context does not touch an entry deleted with that
 * context's pool.
 */
#include "render/render_texture_pool.h"

#include <utility>

#include "render/render_context.h"

namespace zf {

PooledTexture::PooledTexture(PooledTexture&& other) noexcept
    : texture_(std::exchange(other.texture_, nullptr)), context_(other.context_)
{
}

PooledTexture& PooledTexture::operator=(PooledTexture&& other) noexcept
{
    if (this != &other) {
        release();
        // Emptying the source leaves one handle per count, so the entry is given back once.
        texture_ = std::exchange(other.texture_, nullptr);
        context_ = other.context_;
    }
    return *this;
}

void PooledTexture::release()
{
    if (!texture_)
        return;
    // An entry of a context that is gone went with its pool.
    const RenderContext* current = RenderContext::currentOrNull();
    if (current && current->serial() == context_)
        --texture_->useCount;
    texture_ = nullptr;
}

PooledTexture RenderTexturePool::acquire(Vector2i size, bool hasDepth)
{
    const std::uint64_t context = RenderContext::current().serial();
    for (const auto& entry : entries_) {
        if (entry->useCount == 0 && entry->width == size.x && entry->height == size.y &&
            (entry->hasDepth || !hasDepth)) {
            ++entry->useCount;
            return PooledTexture(entry.get(), context);
        }
    }
    // Each entry is allocated on its own, so growing the vector does not move textures that
    // handles point at.
    entries_.push_back(std::make_unique<RenderTexture>(size, 1, hasDepth));
    return PooledTexture(entries_.back().get(), context);
}

std::size_t RenderTexturePool::entriesInUse() const
{
    std::size_t n = 0;
    for (const auto& entry : entries_)
        n += entry->useCount > 0 ? 1 : 0;
    return n;
}

RenderTexturePool& renderTexturePool() { return RenderContext::current().pool; }

} // namespace zf
