#include "bitmap/merge.h"

#include <algorithm>
#include <vector>

namespace zf {

namespace {

// The image of a pulled input; an input that is not a bitmap has none to offer.
const PixelImage& imageOf(const BitmapOperator* input)
{
    static const PixelImage noPixels;
    return input ? input->getImage() : noPixels;
}

} // namespace

Merge::Merge(int width, int height)
    : BitmapOperator(width, height), blendMode_(addParameter<IntOperator>("blendMode", mergeBlendModeNames, "how the overlay's channels combine with the base's")),
      alphaMode_(addParameter<IntOperator>("alphaMode", mergeAlphaModeNames, "how colour and alpha of base and overlay combine")), clamp_(addParameter<IntOperator>("clamp", "1: results held within 0..255 (else they wrap)", {1})),
      greaterColor_(addParameter<ColorOperator>("greaterColor", "threshold mode: where the base is greater")),
      otherColor_(addParameter<ColorOperator>("otherColor", "threshold mode: elsewhere")),
      offset_(addParameter<Vector2IntOperator>("offset", "overlay shift from centred, pixels"))
{
}

void Merge::execute()
{
    if (!isDirty())
        return;
    if (inputs.empty()) {
        executeBlack();
        return;
    }
    const Settings s = readSettings();
    copyBase();
    if (inputs.size() > 1) {
        selectModes(s.blendMode, s.alphaMode);
        combineOverlays(s);
    }
    clearDirty();
}

Merge::Settings Merge::readSettings()
{
    Settings s;
    s.blendMode = blendMode_->getValue();
    s.alphaMode = alphaMode_->getValue();
    s.clamp = clamp_->getValue();
    s.greaterColor = Rgba8::fromArray(greaterColor_->getColor());
    s.otherColor = Rgba8::fromArray(otherColor_->getColor());
    s.offset = offset_->get();
    return s;
}

// The image takes the base's size and pixels; overlays then change only what they cover.
void Merge::copyBase()
{
    const PixelImage& base = imageOf(pull<BitmapOperator>(0));
    fitImageSize();
    std::copy(base.pixels(), base.pixels() + base.pixelCount(), image_.pixels());
}

void Merge::selectModes(int blendMode, int alphaMode)
{
    if (blendMode >= 0 && blendMode < blendModeCount)
        blend_ = BlendMode(blendMode);
    if (alphaMode >= 0 && alphaMode < alphaModeCount)
        alpha_ = AlphaMode(alphaMode);
}

// The first overlay combines with the base itself, every later one with the result so far.
void Merge::combineOverlays(const Settings& s)
{
    std::vector<const PixelImage*> images;
    for (std::size_t i = 0; i < inputs.size(); ++i)
        images.push_back(&imageOf(pull<BitmapOperator>(i)));

    const MergeModes modes{blend_, alpha_, s.clamp != 0, s.greaterColor, s.otherColor};
    combineOverlay(image_, *images[0], *images[1], modes, s.offset);
    for (std::size_t k = 2; k < images.size(); ++k)
        combineOverlay(image_, image_, *images[k], modes, s.offset);
}

} // namespace zf
