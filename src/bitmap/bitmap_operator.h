#pragma once
// BitmapOperator: the base of every texture operator. Each owns one PixelImage that it fills
// from its parameters and from the images of its inputs, which are bitmap operators too.

#include "bitmap/pixel_image.h"
#include "graph/operator.h"

namespace zf {

class BitmapOperator : public Operator {
public:
    BitmapOperator(int width, int height);

    // Fits the size first, so sizes follow their inputs along the graph before any execute.
    void invalidate() override;
    // Fits the size and fills with opaque black: the fallback of most classes.
    void execute() override;

    const PixelImage& getImage() const { return image_; }
    PixelImage& getImage() { return image_; }

    // The first input's size, or defaultBitmapSize without inputs.
    virtual void fitImageSize();

protected:
    // The default execute, for classes that fall back to it.
    void executeBlack();
    // For filters of their first input: that input, pulled, with this image fitted to it. When
    // it is missing or no bitmap, the default execute runs instead and nullptr is answered.
    const BitmapOperator* filterSource();

    PixelImage image_;
};

// The operator as a bitmap operator, or nullptr when it is of another family.
BitmapOperator* asBitmapOperator(Operator* op);

} // namespace zf
