// The setup dialog's model: lists, defaults, the full-screen resolution list and its rebuilds.

#include <gtest/gtest.h>

#include "shell/setup_dialog_model.h"

namespace zf {
namespace {

using Modes = std::vector<DisplayMode>;

// The model gets a function to ask for modes, not a list. The lambda captures its own copy, so it
// stays valid after this helper's parameter is gone.
SetupDialogModel modelWith(Modes modes)
{
    return SetupDialogModel([modes] { return modes; });
}

// Deliberately awkward input: 1024x768 appears twice, 800x600 exists only at 16 bits, and the
// sizes are in no sorted order, so filtering, duplicate removal and ordering all show in the
// results.
const Modes desktop = {{1920, 1080, 32}, {1024, 768, 32}, {1024, 768, 32}, {1280, 1024, 32},
                       {800, 600, 16},   {640, 480, 32}};

// No selection is made before result(), so these are the values a user gets by starting straight
// away. 1024x768 is not the first mode listed, so the size comes from a preference, not from
// position.
TEST(SetupDialogModel, StartingAtOnceGivesTheDefaults)
{
    const SetupDialogModel model = modelWith(desktop);
    const DemoSettings s = model.result();
    EXPECT_TRUE(s.fullScreen);
    EXPECT_EQ(s.width, 1024);
    EXPECT_EQ(s.height, 768);
    EXPECT_EQ(s.samples, 2);
    EXPECT_EQ(s.quality, 2);
    EXPECT_EQ(s.aspectRatio, 1.3333334f);
    EXPECT_TRUE(s.msLinear);
}

// Labels and values are parallel lists joined by index: sampling entry 2 is "4x" and stands for 4
// samples. The labels are copied into string vectors so that they can be compared as text.
TEST(SetupDialogModel, ListsHaveTheirStringsAndValues)
{
    EXPECT_EQ(SetupDialogModel::sampleCounts(), (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(std::vector<std::string>(SetupDialogModel::sampleLabels().begin(), SetupDialogModel::sampleLabels().end()),
              (std::vector<std::string>{"No", "2x", "4x"}));
    EXPECT_EQ(std::vector<std::string>(SetupDialogModel::qualityLabels().begin(), SetupDialogModel::qualityLabels().end()),
              (std::vector<std::string>{"Poor", "Low", "Medium", "High", "Ultra"}));
    EXPECT_EQ(SetupDialogModel::aspectRatios(), (std::vector<float>{1.3333334f, 1.25f, 1.7777778f, 1.6f}));
    EXPECT_EQ(std::vector<std::string>(SetupDialogModel::aspectLabels().begin(), SetupDialogModel::aspectLabels().end()),
              (std::vector<std::string>{"4:3", "5:4", "16:9", "16:10"}));
}

TEST(SetupDialogModel, FullScreenListsEach32BitSizeOnceInDisplayOrder)
{
    const SetupDialogModel model = modelWith(desktop);
    EXPECT_EQ(model.resolutionLabels(), (std::vector<std::string>{"1920x1080", "1024x768", "1280x1024", "640x480"}))
        << "1024x768 at two refresh rates once; the 16-bit mode left out";
    // Index 1 counts in the filtered list, where 1024x768 follows 1920x1080.
    EXPECT_EQ(model.resolutionIndex(), 1);
}

TEST(SetupDialogModel, SwitchingToWindowedKeepsTheSelectedSizeWhenListed)
{
    SetupDialogModel model = modelWith(desktop);
    model.selectResolution(2); // 1280x1024
    // The rebuild carries the size over, not the index: 1280x1024 is entry 2 of the full-screen
    // list but entry 3 of the windowed one.
    model.setFullScreen(false);
    EXPECT_EQ(model.resolutionLabels(), (std::vector<std::string>{"640x480", "800x600", "1024x768", "1280x1024", "1600x1200"}));
    EXPECT_EQ(model.result().width, 1280);
    EXPECT_EQ(model.result().height, 1024);
    EXPECT_FALSE(model.result().fullScreen);

    model.selectResolution(1); // 800x600, which the display lists only at 16 bits
    model.setFullScreen(true);
    EXPECT_EQ(model.resolutionIndex(), 3) << "not listed: the remembered index (1280x1024's) stays";
    // Index 3 now points into the full-screen list, whose entry 3 is 640x480, hence the width of
    // 640.
    EXPECT_EQ(model.result().width, 640);
}

TEST(SetupDialogModel, ResultIsAListedSizeWhenThePreferredOneIsMissing)
{
    SetupDialogModel model = modelWith({{1920, 1200, 32}, {2560, 1440, 32}});
    EXPECT_EQ(model.resolutionIndex(), 0) << "no 1024x768: the first entry";
    EXPECT_EQ(model.result().width, 1920);

    // The only mode is 16-bit, so filtering leaves nothing and the five fixed sizes step in. They
    // include 1024x768, so the preferred size is found again.
    SetupDialogModel bare = modelWith({{800, 600, 16}});
    EXPECT_EQ(bare.resolutions().size(), 5u) << "no 32-bit mode at all: the fixed sizes";
    EXPECT_EQ(bare.result().width, 1024);
}

TEST(SetupDialogModel, SelectionsOutsideTheListsAreIgnored)
{
    SetupDialogModel model = modelWith(desktop);
    // Selectors take list indices, not values: sampling 2 means 4 samples and aspect 2 means 16:9.
    // These three valid choices differ from the defaults, so the result shows whether a later bad
    // index resets them.
    model.selectSampling(2);
    model.selectQuality(4);
    model.selectAspect(2);
    // One past the end of three sampling entries; the aspect index 4 below is likewise one past
    // its four, and -1 tests the lower bound.
    model.selectSampling(3);
    model.selectQuality(-1);
    model.selectAspect(4);
    model.selectResolution(99);
    model.setMsLinear(false);
    const DemoSettings s = model.result();
    EXPECT_EQ(s.samples, 4);
    EXPECT_EQ(s.quality, 4);
    EXPECT_EQ(s.aspectRatio, 1.7777778f);
    // Index 99 left the initial 1024x768 selection alone.
    EXPECT_EQ(s.width, 1024);
    EXPECT_FALSE(s.msLinear);
}

} // namespace
} // namespace zf
