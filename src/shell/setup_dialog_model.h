#pragma once
// The setup dialog's choices without any window: the four lists with their strings and
// values, the two check boxes, the selections, and the resolution list that is rebuilt when
// full screen is switched. The dialog's view only draws this model and forwards clicks.

#include <functional>
#include <string>
#include <vector>

#include "graph/demo_settings.h"

namespace zf {

struct DisplayMode {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
};

class SetupDialogModel {
public:
    // The display's modes, in the order the display lists them (asked at every rebuild for
    // full screen).
    using ModeSource = std::function<std::vector<DisplayMode>()>;

    struct Size {
        int width, height;
        friend bool operator==(const Size&, const Size&) = default;
    };

    // Fills the lists and builds the resolution list: full screen, 1024 x 768 preferred,
    // sampling "2x", quality "Medium", aspect "4:3", MSLinear on.
    explicit SetupDialogModel(ModeSource modes);

    static const std::vector<int>& sampleCounts();
    static const std::vector<const char*>& sampleLabels();
    static const std::vector<int>& qualityLevels();
    static const std::vector<const char*>& qualityLabels();
    static const std::vector<float>& aspectRatios();
    static const std::vector<const char*>& aspectLabels();

    const std::vector<Size>& resolutions() const { return resolutions_; }
    // "1024x768" for every entry, in list order.
    std::vector<std::string> resolutionLabels() const;

    bool fullScreen() const { return fullScreen_; }
    bool msLinear() const { return msLinear_; }
    // Switching full screen rebuilds the resolution list, keeping the selected size when the
    // new list has it.
    void setFullScreen(bool on);
    void setMsLinear(bool on) { msLinear_ = on; }

    // Indices into the lists; out-of-range selections are ignored.
    int resolutionIndex() const { return resolutionIndex_; }
    int samplingIndex() const { return samplingIndex_; }
    int qualityIndex() const { return qualityIndex_; }
    int aspectIndex() const { return aspectIndex_; }
    void selectResolution(int i);
    void selectSampling(int i);
    void selectQuality(int i);
    void selectAspect(int i);

    // The choices as the settings record. The resolution is always a listed one.
    DemoSettings result() const;

private:
    void rebuildResolutions();

    ModeSource modes_;
    std::vector<Size> resolutions_;
    bool fullScreen_ = true;
    bool msLinear_ = true;
    int resolutionIndex_ = 0;
    int rememberedIndex_ = -1; // survives rebuilds
    int samplingIndex_ = 1;
    int qualityIndex_ = 2;
    int aspectIndex_ = 0;
};

} // namespace zf
