#pragma once
// RenderTexturePool: the render textures of one GL context, handed out by exact size. An
// entry is held through a PooledTexture, which gives it back when the holder lets go of it or
// is destroyed; entries given back are handed out again, so the pool grows only to the most
// textures of each size ever held at once.

#include <cstdint>
#include <memory>
#include <vector>

#include "render/render_texture.h"

namespace zf {

// A held pool entry: move-only; gives the entry back when released, reassigned or destroyed.
class PooledTexture {
public:
    PooledTexture() = default;
    ~PooledTexture() { release(); }
    PooledTexture(PooledTexture&& other) noexcept;
    PooledTexture& operator=(PooledTexture&& other) noexcept;
    PooledTexture(const PooledTexture&) = delete;
    PooledTexture& operator=(const PooledTexture&) = delete;

    RenderTexture* get() const { return texture_; }
    RenderTexture* operator->() const { return texture_; }
    RenderTexture& operator*() const { return *texture_; }
    explicit operator bool() const { return texture_ != nullptr; }

    // Gives the entry back to the pool (when that pool's context is still current).
    void release();

private:
    friend class RenderTexturePool;
    PooledTexture(RenderTexture* texture, std::uint64_t context) : texture_(texture), context_(context) {}

    RenderTexture* texture_ = nullptr;
    std::uint64_t context_ = 0;
};

class RenderTexturePool {
public:
    // The first free entry of exactly this size (with depth storage when asked for), its
    // useCount now 1; a new entry when none is free.
    PooledTexture acquire(Vector2i size, bool hasDepth);

    const std::vector<std::unique_ptr<RenderTexture>>& entries() const { return entries_; }
    // Entries held by somebody now.
    std::size_t entriesInUse() const;

    // Deletes every entry: for the end of a GL context, while it is still current.
    void clear() { entries_.clear(); }

private:
    std::vector<std::unique_ptr<RenderTexture>> entries_;
};

// The pool of the current render context.
RenderTexturePool& renderTexturePool();

} // namespace zf
