#pragma once
// ExternalBitmapRAW: a picture stored verbatim in the blob as raw RGBA pixels.

#include "bitmap/bitmap_operator.h"

namespace zf {

class ExternalBitmapRAW : public BitmapOperator {
public:
    // Opaque red at the default size until the load brings the picture.
    ExternalBitmapRAW();
    int getTypeId() const override { return int(TypeId::ExternalBitmapRAW); }
    // The pixels never change after the load.
    void execute() override;
    // The size is the payload's and never follows other operators.
    void fitImageSize() override {}
    std::vector<BlobField> blobLayout() const override;

protected:
    void loadField(std::size_t index, BlobReader& in) override;

private:
    int loadedWidth_ = 0;
    int loadedHeight_ = 0;
};

} // namespace zf
