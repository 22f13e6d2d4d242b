#pragma once
// The picture shown while the project loads: the project's own loading-screen graph driven by
// the progress fraction, or a plain white bar that fades out over its last fifth.

namespace zf {

class ProjectLoader;

// Draws one progress frame into the screen framebuffer (the caller pumps the window's
// messages before and presents after).
void drawProgressFrame(const ProjectLoader& loader);

// The bar's brightness at progress p: white up to 0.8, then down to black at 1.
float progressBarBrightness(float p);

} // namespace zf
