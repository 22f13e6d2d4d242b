#pragma once
// The studio's picture: the demo drawn off-screen at the largest size of its exact aspect that
// fits the "picture" window (which can be moved and resized), then shown there pixel for pixel.
// What it shows is what --screenshot draws at that time and size.

#include <memory>
#include <optional>

#include "bitmap/pixel_image.h"
#include "math/vector.h"
#include "studio_view/places.h"

namespace zf {

class DemoContext;
class OffscreenFramebuffer;

class PicturePanel {
public:
    // `demo`: the demo's own size, whose shape the picture keeps.
    explicit PicturePanel(Vector2i demo);
    ~PicturePanel();

    // The frame at t drawn at the size the window had last frame (before the panels are built,
    // so their cost is their own).
    void drawFrame(DemoContext& context, float t);
    // The window with the picture; it remembers the size for the next frame. Answers the pixel
    // of the picture (from its top left) that was Ctrl-clicked this frame, if one was.
    std::optional<Vector2i> drawWindow(Vector2i windowSize, float bottomPanelsHeight, float rightPanelWidth,
                                       StudioPlaces& places);
    // Which of the clips playing at t drew `pixel`: the clips are drawn again one more at a
    // time, and the last whose drawing changed the pixel is the one; nothing when none did.
    // The picture is drawn whole again after.
    std::optional<std::size_t> pickClip(DemoContext& context, float t, Vector2i pixel);
    // After the panels are laid out, before they are drawn: the picture copied into the
    // window's back buffer where its window shows it.
    void copyToWindow(int windowHeight) const;
    // What was drawn last, as --screenshot writes it (opaque).
    PixelImage grab() const;
    Vector2i size() const { return size_; }

private:
    Vector2i demo_;
    Vector2i size_;
    std::optional<Vector2i> shown_; // the picture's top left in the window, when shown
    std::unique_ptr<OffscreenFramebuffer> target_;
};

} // namespace zf
