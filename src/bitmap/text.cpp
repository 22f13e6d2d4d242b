/*
 * Draws a string into the operator's image, over a copy of the first input or over transparent
 * black. When the operator is dirty, execute prepares the background, decodes the text, cuts out
 * the selected characters and gathers everything into one TextRun for drawText. The two strings
 * are plain members rather than parameters, so loadField reads them itself and their setters have
 * to invalidate the operator.
 */
#include "bitmap/text.h"

#include <algorithm>

#include "bitmap/text_chars.h"
#include "bitmap/wrapping_math.h"
#include "graph/blob_reader.h"

namespace zf {

namespace {
// Both numbers are positions in the list blobLayout returns, so they must change whenever an entry
// is added, removed or moved there.
constexpr std::size_t fontNameField = 3;
constexpr std::size_t textField = 7;

// The integer product in 1/256 units, as a float: the layout takes fractional positions.
float scaled(int value, int extent)
{
    // The product is not cut to whole pixels: 128 over an extent of 255 gives 32640 / 256 = 127.5.
    return static_cast<float>(wrapMul(value, extent)) * (1.0f / 256.0f);
}
} // namespace

Text::Text(int width, int height) : BitmapOperator(width, height)
{
    position_ = addParameter<Vector2IntOperator>("position", "top-left of the text, 1/256 of the image");
    color_ = addParameter<ColorOperator>("color", "text colour", {255, 255, 255, 255});
    fontSize_ = addParameter<IntOperator>("fontSize", "em size in points (96 pixels an inch) for an image 256 pixels high: it scales with the height", {24});
    fontStyle_ = addParameter<IntOperator>("fontStyle", "1 bold, 2 italic, 4 underline, 8 strike-out, added");
    renderingHint_ = addParameter<IntOperator>("renderingHint", "0 and 1 sharp pixels, others antialiased (1 and 3 unhinted)", {2});
    charRange_ = addParameter<Vector2IntOperator>("charRange", "the characters shown, from x to y (animate y to type the text)", {0, 65536});
}

std::vector<BlobField> Text::blobLayout() const
{
    return {{BlobField::Parameter, "position"},  {BlobField::Parameter, "color"},
            {BlobField::Parameter, "fontSize"},  {BlobField::String, "fontName", "a font family fontconfig knows (Liberation Sans ships with the build)"},
            {BlobField::Parameter, "fontStyle"}, {BlobField::Parameter, "renderingHint"},
            {BlobField::Parameter, "charRange"}, {BlobField::String, "text", "the text, in double quotes"}};
}

void Text::loadField(std::size_t index, BlobReader& in)
{
    if (index == fontNameField)
        fontName_ = in.readString();
    else if (index == textField)
        text_ = in.readString();
    else
        Operator::loadField(index, in);
}

void Text::setFontName(std::string name)
{
    fontName_ = std::move(name);
    invalidate();
}

void Text::setText(std::string text)
{
    text_ = std::move(text);
    invalidate();
}

void Text::execute()
{
    if (!isDirty())
        return;
    const BitmapOperator* input = pull<BitmapOperator>(0);
    fitImageSize();
    // The copy takes as many pixels as image_ holds, so the input's picture must have at least
    // that many.
    if (input)
        std::copy(input->getImage().pixels(), input->getImage().pixels() + image_.pixelCount(), image_.pixels());
    else
        image_.fill(transparentBlack);

    const std::u32string chars = decodeUtf8(text_);
    const CharRange range = clampCharRange(charRange_->get(), static_cast<int>(chars.size()));
    const Vector2i position = position_->get();
    TextRun run;
    // The view points into chars, which therefore has to live until drawText returns. The clamped
    // first never exceeds the length, so substr cannot throw.
    run.chars = std::u32string_view(chars).substr(static_cast<std::size_t>(range.first), static_cast<std::size_t>(range.count));
    run.family = fontName_;
    run.style = fontStyle_->getValue();
    // A size of 24 becomes 48 points when the image is 512 pixels high.
    run.emPoints = scaled(fontSize_->getValue(), image_.height());
    run.renderingHint = renderingHint_->getValue();
    run.x = scaled(position.x, image_.width());
    run.y = scaled(position.y, image_.height());
    run.colour = Rgba8::fromArray(color_->getColor());
    drawText(image_, run);
    clearDirty();
}

} // namespace zf
