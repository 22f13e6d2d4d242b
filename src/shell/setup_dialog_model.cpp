/*
 * Keeps the setup dialog's selections as indices into parallel lists of values and labels, and
 * turns them into a settings record at the end. The sampling, quality and aspect lists are fixed.
 * The resolution list depends on full screen and is rebuilt on each switch, which also carries the
 * selected size over where possible. Each selection is range-checked on the way in, so result()
 * can index without checks.
 */
#include "shell/setup_dialog_model.h"

#include <algorithm>

namespace zf {

namespace {

const std::vector<SetupDialogModel::Size> windowedSizes = {
    {640, 480}, {800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}};

// The sign is tested before the cast, since a negative index would become a huge unsigned one.
bool inRange(int i, std::size_t size) { return i >= 0 && static_cast<std::size_t>(i) < size; }

} // namespace

const std::vector<int>& SetupDialogModel::sampleCounts()
{
    // Entries pair by position with sampleLabels(): index 1 is 2 samples and reads "2x". A change
    // to one list needs the same change in the other, and so for the quality and aspect pairs.
    static const std::vector<int> values = {0, 2, 4};
    return values;
}
const std::vector<const char*>& SetupDialogModel::sampleLabels()
{
    static const std::vector<const char*> labels = {"No", "2x", "4x"};
    return labels;
}
const std::vector<int>& SetupDialogModel::qualityLevels()
{
    static const std::vector<int> values = {0, 1, 2, 3, 4};
    return values;
}
const std::vector<const char*>& SetupDialogModel::qualityLabels()
{
    static const std::vector<const char*> labels = {"Poor", "Low", "Medium", "High", "Ultra"};
    return labels;
}
const std::vector<float>& SetupDialogModel::aspectRatios()
{
    static const std::vector<float> values = {4.0f / 3.0f, 1.25f, 16.0f / 9.0f, 1.6f};
    return values;
}
const std::vector<const char*>& SetupDialogModel::aspectLabels()
{
    static const std::vector<const char*> labels = {"4:3", "5:4", "16:9", "16:10"};
    return labels;
}

SetupDialogModel::SetupDialogModel(ModeSource modes) : modes_(std::move(modes)) { rebuildResolutions(); }

std::vector<std::string> SetupDialogModel::resolutionLabels() const
{
    std::vector<std::string> labels;
    for (const Size& s : resolutions_)
        labels.push_back(std::to_string(s.width) + "x" + std::to_string(s.height));
    return labels;
}

void SetupDialogModel::setFullScreen(bool on)
{
    if (on == fullScreen_)
        return;
    fullScreen_ = on;
    rebuildResolutions();
}

// The preferred size is the one selected before (1024 x 768 at first). The remembered index
// moves to it when the new list has it, and stays otherwise; a remembered index that names
// no entry selects the first.
void SetupDialogModel::rebuildResolutions()
{
    // Copied by value, because the list it comes from is cleared next.
    const Size preferred = rememberedIndex_ < 0 || !inRange(resolutionIndex_, resolutions_.size())
                               ? Size{1024, 768}
                               : resolutions_[static_cast<std::size_t>(resolutionIndex_)];
    resolutions_.clear();
    if (fullScreen_ && modes_) {
        for (const DisplayMode& mode : modes_()) {
            const Size size{mode.width, mode.height};
            // A size listed several times, for instance once per refresh rate, is kept once, at
            // its first place.
            if (mode.bitsPerPixel == 32 && std::find(resolutions_.begin(), resolutions_.end(), size) == resolutions_.end())
                resolutions_.push_back(size);
        }
    }
    // A display without a single 32-bit mode still leaves something to choose.
    if (!fullScreen_ || resolutions_.empty())
        resolutions_ = windowedSizes;
    // Example: the full-screen list is 1920x1080, 1024x768. The first build remembers index 1. If
    // 1920x1080 is then chosen and full screen switched off, the windowed list lacks that size,
    // the remembered index stays 1, and 800x600 is selected.
    for (std::size_t i = 0; i < resolutions_.size(); ++i)
        if (resolutions_[i] == preferred)
            rememberedIndex_ = static_cast<int>(i);
    resolutionIndex_ = inRange(rememberedIndex_, resolutions_.size()) ? rememberedIndex_ : 0;
}

void SetupDialogModel::selectResolution(int i)
{
    // Only the current index moves here; the remembered one follows at the next rebuild, if the
    // size is found.
    if (inRange(i, resolutions_.size()))
        resolutionIndex_ = i;
}
void SetupDialogModel::selectSampling(int i)
{
    if (inRange(i, sampleCounts().size()))
        samplingIndex_ = i;
}
void SetupDialogModel::selectQuality(int i)
{
    if (inRange(i, qualityLevels().size()))
        qualityIndex_ = i;
}
void SetupDialogModel::selectAspect(int i)
{
    if (inRange(i, aspectRatios().size()))
        aspectIndex_ = i;
}

DemoSettings SetupDialogModel::result() const
{
    DemoSettings s;
    // The list is never empty after a rebuild, as the windowed sizes fill in, so this index is
    // valid.
    const Size size = resolutions_[static_cast<std::size_t>(resolutionIndex_)];
    s.width = size.width;
    s.height = size.height;
    s.samples = sampleCounts()[static_cast<std::size_t>(samplingIndex_)];
    s.quality = qualityLevels()[static_cast<std::size_t>(qualityIndex_)];
    s.aspectRatio = aspectRatios()[static_cast<std::size_t>(aspectIndex_)];
    s.fullScreen = fullScreen_;
    s.msLinear = msLinear_;
    return s;
}

} // namespace zf
