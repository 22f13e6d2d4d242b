#pragma once
// The picture on top of the setup dialog, 394 x 25 pixels, made by our own bitmap operators.

#include "bitmap/pixel_image.h"

namespace zf {

PixelImage makeBanner();

} // namespace zf
