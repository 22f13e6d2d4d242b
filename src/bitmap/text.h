#pragma once
// Text: a string drawn with a system font over a copy of the first input's picture, or over
// transparent black.

#include <string>

#include "bitmap/bitmap_operator.h"
#include "bitmap/font_rasterizer.h"
#include "graph/basic_operator.h"

namespace zf {

class Text : public BitmapOperator {
public:
    Text(int width, int height);
    int getTypeId() const override { return int(TypeId::Text); }
    void execute() override;
    // The two strings sit between the parameters: font name after the size, text at the end.
    std::vector<BlobField> blobLayout() const override;

    const std::string& fontName() const { return fontName_; }
    const std::string& text() const { return text_; }
    void setFontName(std::string name);
    void setText(std::string text);

protected:
    void loadField(std::size_t index, BlobReader& in) override;

private:
    Vector2IntOperator* position_;
    ColorOperator* color_;
    IntOperator* fontSize_;
    IntOperator* fontStyle_;
    IntOperator* renderingHint_;
    Vector2IntOperator* charRange_;
    std::string fontName_;
    std::string text_;
};

} // namespace zf
