#include "bitmap/font_rasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "graph/printable_text.h"

namespace zf {

namespace {

// Family names compare as fontconfig compares them: without regard to case or spaces.
bool sameFamilyName(const FcChar8* a, const FcChar8* b)
{
    auto next = [](const FcChar8*& p) {
        while (*p == ' ')
            ++p;
        const int c = *p;
        if (c)
            ++p;
        return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
    };
    for (;;) {
        const int ca = next(a), cb = next(b);
        if (ca != cb)
            return false;
        if (ca == 0)
            return true;
    }
}

// A face as fontconfig chose it, with the synthetic styling fontconfig asks for when the
// family has no real bold or italic face.
struct ChosenFace {
    FT_Face face = nullptr;
    bool embolden = false;
    bool transform = false;
    FT_Matrix matrix{};
};

// The folder set by useFontFolder, or empty for the system's fonts.
std::string& fontFolder()
{
    static std::string folder;
    return folder;
}

// FreeType, fontconfig and the faces opened so far, for the life of the process. FreeType
// faces are not safe to share between threads, so drawing holds the mutex throughout; nothing
// under it may wait on the task scheduler, whose waiting thread could run another text job.
class FontLibrary {
public:
    // Process-wide: fontconfig's configuration is, and the faces are the system's, read-only
    // and the same for every project.
    static FontLibrary& get()
    {
        static FontLibrary library;
        return library;
    }

    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    std::mutex mutex;
    FT_Library freetype() const { return freetype_; }

    // The face for a family and style, or a ChosenFace without a face when there is none.
    const ChosenFace& choose(const std::string& family, bool bold, bool italic)
    {
        const std::string key = family + (bold ? "\n1" : "\n0") + (italic ? "1" : "0");
        auto found = chosen_.find(key);
        if (found == chosen_.end())
            found = chosen_.emplace(key, match(family, bold, italic)).first;
        return found->second;
    }

private:
    FontLibrary()
    {
        if (FT_Init_FreeType(&freetype_) != 0)
            freetype_ = nullptr;
        config_ = fontFolder().empty() ? FcInitLoadConfigAndFonts() : folderOnlyConfig(fontFolder());
    }

    // A configuration that knows the fonts of one folder and nothing of the system's: no
    // configuration files are read, so a machine without fontconfig's set-up draws the same.
    // The files are added one by one, in name order: a folder added whole would want a cache
    // written somewhere.
    static FcConfig* folderOnlyConfig(const std::string& folder)
    {
        FcConfig* config = FcConfigCreate();
        if (!config)
            return nullptr;
        std::vector<std::string> files;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            if (entry.is_regular_file(error))
                files.push_back(entry.path().string());
        std::sort(files.begin(), files.end());
        for (const std::string& file : files)
            FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file.c_str()));
        return config;
    }

    ~FontLibrary()
    {
        for (auto& entry : faces_)
            FT_Done_Face(entry.second);
        if (freetype_)
            FT_Done_FreeType(freetype_);
        if (config_)
            FcConfigDestroy(config_);
    }

    ChosenFace match(const std::string& family, bool bold, bool italic)
    {
        ChosenFace chosen;
        if (!freetype_ || !config_)
            return chosen;
        FcPattern* wanted = FcPatternCreate();
        FcPatternAddString(wanted, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcPatternAddInteger(wanted, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(wanted, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcConfigSubstitute(config_, wanted, FcMatchPattern);
        FcDefaultSubstitute(wanted);
        FcResult result = FcResultNoMatch;
        FcPattern* found = FcFontMatch(config_, wanted, &result);
        if (found) {
            warnIfSubstituted(family, wanted, found);
            chosen = load(found);
            FcPatternDestroy(found);
        }
        FcPatternDestroy(wanted);
        return chosen;
    }

    // The family counts as found when the chosen font carries its name or one of the names
    // the configuration binds strongly to it (the metric-compatible aliases: Arial ->
    // Liberation Sans). Weakly bound names are the generic fallbacks every request gets.
    void warnIfSubstituted(const std::string& family, FcPattern* wanted, FcPattern* found)
    {
        FcChar8* foundName = nullptr;
        for (int i = 0; FcPatternGetString(found, FC_FAMILY, i, &foundName) == FcResultMatch; ++i) {
            FcValue value;
            FcValueBinding binding;
            for (int j = 0; FcPatternGetWithBinding(wanted, FC_FAMILY, j, &value, &binding) == FcResultMatch; ++j)
                if (binding != FcValueBindingWeak && value.type == FcTypeString &&
                    sameFamilyName(value.u.s, foundName))
                    return;
        }
        if (!warned_.insert(family).second)
            return;
        FcChar8* used = nullptr;
        FcPatternGetString(found, FC_FAMILY, 0, &used);
        std::fprintf(stderr, "zentrofalk: font family \"%s\" not found, drawing with \"%s\"\n", printableText(family).c_str(),
                     used ? reinterpret_cast<const char*>(used) : "?");
    }

    ChosenFace load(FcPattern* found)
    {
        ChosenFace chosen;
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(found, FC_FILE, 0, &file) != FcResultMatch)
            return chosen;
        FcPatternGetInteger(found, FC_INDEX, 0, &index);
        chosen.face = openFace(reinterpret_cast<const char*>(file), index);
        FcBool embolden = FcFalse;
        if (FcPatternGetBool(found, FC_EMBOLDEN, 0, &embolden) == FcResultMatch)
            chosen.embolden = embolden != FcFalse;
        FcMatrix* m = nullptr;
        if (FcPatternGetMatrix(found, FC_MATRIX, 0, &m) == FcResultMatch && m) {
            chosen.transform = true;
            chosen.matrix = {std::lround(m->xx * 65536.0), std::lround(m->xy * 65536.0), std::lround(m->yx * 65536.0),
                             std::lround(m->yy * 65536.0)};
        }
        return chosen;
    }

    FT_Face openFace(const std::string& file, int index)
    {
        const auto key = std::make_pair(file, index);
        auto found = faces_.find(key);
        if (found != faces_.end())
            return found->second;
        FT_Face face = nullptr;
        if (FT_New_Face(freetype_, file.c_str(), index, &face) != 0)
            face = nullptr;
        faces_.emplace(key, face);
        return face;
    }

    FT_Library freetype_ = nullptr;
    FcConfig* config_ = nullptr;
    std::map<std::string, ChosenFace> chosen_;
    std::map<std::pair<std::string, int>, FT_Face> faces_;
    std::set<std::string> warned_;
};

} // namespace

void useFontFolder(const std::string& folder) { fontFolder() = folder; }

namespace {

std::int64_t floorDiv64(std::int64_t v) { return v >= 0 ? v / 64 : -((-v + 63) / 64); }
std::int64_t ceilDiv64(std::int64_t v) { return -floorDiv64(-v); }
std::int64_t roundDiv64(std::int64_t v) { return floorDiv64(v + 32); }
std::int64_t roundToPixel(std::int64_t v) { return roundDiv64(v) * 64; }

// How much of each pixel the text covers, 0 to 255, gathered from all glyphs and lines
// first so that overlapping glyphs are laid over the picture once.
class CoverageMask {
public:
    CoverageMask(int width, int height)
        : width_(width), height_(height), coverage_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    {
    }

    int width() const { return width_; }
    int height() const { return height_; }

    void add(int x, int y, unsigned value)
    {
        std::uint8_t& c = coverage_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
        c = static_cast<std::uint8_t>(std::min(255u, c + value));
        touchedLeft_ = std::min(touchedLeft_, x);
        touchedRight_ = std::max(touchedRight_, x + 1);
        touchedTop_ = std::min(touchedTop_, y);
        touchedBottom_ = std::max(touchedBottom_, y + 1);
    }

    // Fills the pixels [left, right) x [top, bottom), clipped to the mask.
    void fill(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom)
    {
        const int l = static_cast<int>(std::max<std::int64_t>(left, 0));
        const int t = static_cast<int>(std::max<std::int64_t>(top, 0));
        const int r = static_cast<int>(std::min<std::int64_t>(right, width_));
        const int b = static_cast<int>(std::min<std::int64_t>(bottom, height_));
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x)
                add(x, y, 255);
    }

    // Lays `colour` over the image wherever the mask covers something.
    void layOver(PixelImage& image, Rgba8 colour) const;

private:
    int width_, height_;
    std::vector<std::uint8_t> coverage_;
    int touchedLeft_ = 1 << 30, touchedRight_ = 0, touchedTop_ = 1 << 30, touchedBottom_ = 0;
};

// Source-over with straight alpha: the colour's alpha scaled by the coverage over the pixel,
// rounded to the nearest byte. Over transparent black the colour comes out exactly, and a
// fully covered pixel of an opaque colour becomes exactly the colour.
Rgba8 over(Rgba8 pixel, Rgba8 colour, unsigned coverage)
{
    const std::int64_t a = std::int64_t{colour.a} * coverage;          // source alpha x 65025
    const std::int64_t under = std::int64_t{pixel.a} * (65025 - a);    // what shows through x 65025
    const std::int64_t total = a * 255 + under;                       // result alpha x 65025 x 255
    Rgba8 out;
    for (int c = 0; c < 3; ++c)
        out[c] = static_cast<std::uint8_t>((colour[c] * a * 255 + pixel[c] * under + total / 2) / total);
    out.a = static_cast<std::uint8_t>((total + 32512) / 65025);
    return out;
}

void CoverageMask::layOver(PixelImage& image, Rgba8 colour) const
{
    for (int y = touchedTop_; y < touchedBottom_; ++y) {
        const std::uint8_t* c = coverage_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
        Rgba8* row = image.row(y);
        for (int x = touchedLeft_; x < touchedRight_; ++x)
            if (c[x] != 0)
                row[x] = over(row[x], colour, c[x]);
    }
}

// Lays the text out glyph by glyph and rasterises each into the mask.
class TextPainter {
public:
    TextPainter(FT_Library library, const ChosenFace& chosen, const TextRun& run, CoverageMask& mask)
        : library_(library), chosen_(chosen), face_(chosen.face), run_(run), mask_(mask)
    {
        mono_ = run.renderingHint == 0 || run.renderingHint == 1;
        gridFitted_ = run.renderingHint != 1 && run.renderingHint != 3;
        loadFlags_ = FT_LOAD_NO_BITMAP;
        if (!gridFitted_)
            loadFlags_ |= FT_LOAD_NO_HINTING;
        else
            loadFlags_ |= mono_ ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL;
    }

    void paint()
    {
        const FT_Fixed yScale = face_->size->metrics.y_scale;
        const FT_Short ascender = face_->ascender > 0 ? face_->ascender : static_cast<FT_Short>(face_->bbox.yMax);
        std::int64_t left = std::llround(static_cast<double>(run_.x) * 64.0);
        std::int64_t baseline = std::llround(static_cast<double>(run_.y) * 64.0) + FT_MulFix(ascender, yScale);
        std::int64_t lineHeight = FT_MulFix(face_->height, yScale);
        if (gridFitted_) {
            left = roundToPixel(left);
            baseline = roundToPixel(baseline);
            lineHeight = roundToPixel(lineHeight);
        }
        std::int64_t pen = left;
        for (char32_t c : run_.chars) {
            if (c == U'\n') {
                decorate(left, pen, baseline);
                pen = left;
                baseline += lineHeight;
                continue;
            }
            if (c < 0x20 || c == 0x7F) // control characters draw nothing and take no room
                continue;
            pen += drawGlyph(c, pen, baseline);
        }
        decorate(left, pen, baseline);
    }

private:
    // Rasterises one glyph with its origin at (pen, baseline); answers its advance.
    std::int64_t drawGlyph(char32_t c, std::int64_t pen, std::int64_t baseline)
    {
        if (FT_Load_Glyph(face_, FT_Get_Char_Index(face_, c), loadFlags_) != 0)
            return 0;
        FT_GlyphSlot slot = face_->glyph;
        if (slot->format != FT_GLYPH_FORMAT_OUTLINE)
            return slot->advance.x;
        if (chosen_.embolden)
            FT_GlyphSlot_Embolden(slot);
        if (chosen_.transform)
            FT_Outline_Transform(&slot->outline, &chosen_.matrix);
        rasterise(slot->outline, pen, baseline);
        return slot->advance.x;
    }

    // Renders only the part of the outline that falls inside the image, so no allocation
    // grows with the font size.
    void rasterise(FT_Outline& outline, std::int64_t originX, std::int64_t baseline)
    {
        FT_BBox box;
        FT_Outline_Get_CBox(&outline, &box);
        // Image rows grow downwards, outline y upwards.
        const std::int64_t left = std::max<std::int64_t>(floorDiv64(originX + box.xMin), 0);
        const std::int64_t right = std::min<std::int64_t>(ceilDiv64(originX + box.xMax), mask_.width());
        const std::int64_t top = std::max<std::int64_t>(floorDiv64(baseline - box.yMax), 0);
        const std::int64_t bottom = std::min<std::int64_t>(ceilDiv64(baseline - box.yMin), mask_.height());
        if (left >= right || top >= bottom)
            return;
        FT_Bitmap bitmap{};
        bitmap.width = static_cast<unsigned>(right - left);
        bitmap.rows = static_cast<unsigned>(bottom - top);
        bitmap.pitch = static_cast<int>(mono_ ? (bitmap.width + 7) / 8 : bitmap.width);
        bitmap.pixel_mode = mono_ ? FT_PIXEL_MODE_MONO : FT_PIXEL_MODE_GRAY;
        bitmap.num_grays = mono_ ? 2 : 256;
        scratch_.assign(static_cast<std::size_t>(bitmap.pitch) * bitmap.rows, 0);
        bitmap.buffer = scratch_.data();
        // The bitmap's bottom-left corner is the image point (left, bottom).
        FT_Outline_Translate(&outline, static_cast<FT_Pos>(originX - left * 64), static_cast<FT_Pos>(bottom * 64 - baseline));
        if (FT_Outline_Get_Bitmap(library_, &outline, &bitmap) != 0)
            return;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            const std::uint8_t* src = scratch_.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(bitmap.pitch);
            for (unsigned col = 0; col < bitmap.width; ++col) {
                const unsigned value = mono_ ? ((src[col / 8] >> (7 - col % 8)) & 1u) * 255u : src[col];
                if (value != 0)
                    mask_.add(static_cast<int>(left + col), static_cast<int>(top + row), value);
            }
        }
    }

    // Underline and strikeout of one line, from the face's own metrics.
    void decorate(std::int64_t from, std::int64_t to, std::int64_t baseline)
    {
        if (to <= from)
            return;
        const FT_Fixed yScale = face_->size->metrics.y_scale;
        if (run_.style & TextUnderline) {
            const std::int64_t thickness = FT_MulFix(std::max<FT_Short>(face_->underline_thickness, 1), yScale);
            stripe(from, to, baseline - FT_MulFix(face_->underline_position, yScale), thickness);
        }
        if (run_.style & TextStrikeout) {
            const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
            // The table gives the stroke's top; faces without one get a stroke at about half the x-height.
            FT_Short size = os2 && os2->yStrikeoutSize > 0 ? os2->yStrikeoutSize : std::max<FT_Short>(face_->underline_thickness, 1);
            const FT_Short position = os2 && os2->yStrikeoutSize > 0 ? os2->yStrikeoutPosition
                                                                     : static_cast<FT_Short>(face_->units_per_EM / 4 + size / 2);
            const std::int64_t thickness = FT_MulFix(size, yScale);
            stripe(from, to, baseline - FT_MulFix(position, yScale) + thickness / 2, thickness);
        }
    }

    // A horizontal bar centred on `centre`, at least one pixel high, on whole pixels.
    void stripe(std::int64_t from, std::int64_t to, std::int64_t centre, std::int64_t thickness)
    {
        const std::int64_t top = roundDiv64(centre - thickness / 2);
        const std::int64_t bottom = std::max(top + 1, roundDiv64(centre - thickness / 2 + thickness));
        mask_.fill(roundDiv64(from), top, roundDiv64(to), bottom);
    }

    FT_Library library_;
    const ChosenFace& chosen_;
    FT_Face face_;
    const TextRun& run_;
    CoverageMask& mask_;
    bool mono_ = false;
    bool gridFitted_ = true;
    FT_Int32 loadFlags_ = 0;
    std::vector<std::uint8_t> scratch_;
};

} // namespace

void drawText(PixelImage& image, const TextRun& run)
{
    if (image.empty() || run.chars.empty() || run.colour.a == 0)
        return;
    const double emPixels = static_cast<double>(run.emPoints) * 96.0 / 72.0;
    if (!(emPixels > 0.0) || emPixels > maxEmPixels)
        return;
    FontLibrary& library = FontLibrary::get();
    std::lock_guard<std::mutex> lock(library.mutex);
    const ChosenFace& chosen = library.choose(std::string(run.family), run.style & TextBold, run.style & TextItalic);
    if (!chosen.face)
        return;
    FT_Size_RequestRec request{};
    request.type = FT_SIZE_REQUEST_TYPE_NOMINAL;
    request.height = std::lround(emPixels * 64.0);
    if (request.height < 32 || FT_Request_Size(chosen.face, &request) != 0) // under half a pixel: no pixels
        return;
    CoverageMask mask(image.width(), image.height());
    TextPainter(library.freetype(), chosen, run, mask).paint();
    mask.layOver(image, run.colour);
}

} // namespace zf
