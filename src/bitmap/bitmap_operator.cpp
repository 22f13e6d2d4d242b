/*
 * Keeps image_ in step with the first input: the size is refitted on invalidation and again before
 * black or filtered pixels are written.
 */
#include "bitmap/bitmap_operator.h"

namespace zf {

BitmapOperator::BitmapOperator(int width, int height) : image_(width, height) {}

void BitmapOperator::invalidate()
{
    fitImageSize();
    Operator::invalidate();
}

void BitmapOperator::execute() { executeBlack(); }

void BitmapOperator::executeBlack()
{
    fitImageSize();
    image_.fill(opaqueBlack);
    clearDirty();
}

const BitmapOperator* BitmapOperator::filterSource()
{
    const BitmapOperator* source = pull<BitmapOperator>(0);
    if (!source) {
        // This also clears the dirty flag, so a caller that gets nullptr can simply return.
        executeBlack();
        return nullptr;
    }
    fitImageSize();
    return source;
}

void BitmapOperator::fitImageSize()
{
    // A null first input or one of another family gives 0 x 0, not the default size.
    const auto* source = inputs.empty() ? nullptr : dynamic_cast<const BitmapOperator*>(inputs[0]);
    if (!inputs.empty())
        image_.resize(source ? source->getImage().size() : Vector2i{0, 0});
    else
        image_.resize(defaultBitmapSize);
}

BitmapOperator* asBitmapOperator(Operator* op) { return dynamic_cast<BitmapOperator*>(op); }

} // namespace zf
