// The studio as a whole, driven by a written session under the test's X server: a copy of the
// showcase opened, a node found and selected, a value dragged, the clip drawing a pixel of the
// picture picked by a Ctrl-click, a key moved under it, a third edit
// undone, the source saved, the picture grabbed. The saved file must compile, differ from the
// original in exactly the two edited tokens, and the program's screenshot of it at the grabbed
// time must be the studio's picture, pixel for pixel.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "support/program_run.h"
#include "bitmap/png_file.h"

namespace zf {
namespace {

namespace fs = std::filesystem;
using test::readText;
using Output = test::ProgramOutput;
inline Output run(const std::string& command, const fs::path& dir) { return test::runIn(dir, command); }

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> wordsOf(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

class StudioSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("zentrofalk_studio_" + std::to_string(getpid()));
        fs::create_directories(dir_);
        original_ = readText(fs::path(ZF_PROJECTS_DIR) / "scene_showcase.zfp");
        std::ofstream(dir_ / "showcase.zfp", std::ios::binary) << original_;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The studio on the copy, replaying `session`.
    Output replay(const std::string& session) const
    {
        std::ofstream(dir_ / "session.txt") << session;
        return run(std::string(ZF_PROGRAM) + " --dev --project showcase.zfp --music " + ZF_TRACK +
                       " --input-script session.txt",
                   dir_);
    }

    fs::path dir_;
    std::string original_;
};

// The original and saved lines that differ, side by side.
std::vector<std::pair<std::string, std::string>> changedLines(const std::string& before, const std::string& after)
{
    const std::vector<std::string> a = linesOf(before), b = linesOf(after);
    EXPECT_EQ(a.size(), b.size()) << "no line is added or removed";
    std::vector<std::pair<std::string, std::string>> changed;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            changed.emplace_back(a[i], b[i]);
    return changed;
}

// Answers the one word that differs between two lines of the same words otherwise.
std::pair<std::string, std::string> onlyWordChanged(const std::string& before, const std::string& after)
{
    const std::vector<std::string> a = wordsOf(before), b = wordsOf(after);
    EXPECT_EQ(a.size(), b.size()) << before << " / " << after;
    std::vector<std::size_t> differing;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            differing.push_back(i);
    EXPECT_EQ(differing.size(), 1u) << before << " / " << after;
    // The indentation is kept too.
    EXPECT_EQ(before.find_first_not_of(' '), after.find_first_not_of(' '));
    return differing.empty() ? std::pair<std::string, std::string>{} : std::pair{a[differing[0]], b[differing[0]]};
}

TEST_F(StudioSession, EditsUndoSaveAndThePictureIsTheProgramsScreenshot)
{
    const std::string session = "key space          # pause\n"
                                "key pagedown       # the next section: 15.36 s, the wire clip\n"
                                "wait 3\n"
                                "click search\n"
                                "text path\n"
                                "click node:path    # the spline under the wire\n"
                                "wait 2\n"
                                "drag field:amplitude 30 0\n"
                                "wait 2\n"
                                "down lctrl         # Ctrl-click in the picture: the wire clip's root\n"
                                "click picture\n"
                                "up lctrl\n"
                                "wait 2\n"
                                "click input:0      # its camera\n"
                                "wait 2\n"
                                "drag key:eye:0:1 20 0\n"
                                "wait 2\n"
                                "drag field:fieldOfView 30 0\n"
                                "wait 2\n"
                                "key ctrl+z         # the field of view again\n"
                                "wait 2\n"
                                "key ctrl+s\n"
                                "wait 3\n"
                                "grab studio.png\n"
                                "quit\n";
    const Output studio = replay(session);
    ASSERT_EQ(studio.status, 0) << studio.err;

    // Exactly the dragged value's token and the moved key's time changed.
    const std::string saved = readText(dir_ / "showcase.zfp");
    const auto changed = changedLines(original_, saved);
    ASSERT_EQ(changed.size(), 2u) << saved;
    EXPECT_NE(changed[0].first.find("key 8 3 in smooth out smooth"), std::string::npos) << changed[0].first;
    const auto [oldTime, newTime] = onlyWordChanged(changed[0].first, changed[0].second);
    EXPECT_EQ(oldTime, "8");
    EXPECT_GT(std::stod(newTime), 8.0) << "dragged to the right";
    EXPECT_NE(changed[1].first.find("amplitude = (0.3, 2.5, 2.5)"), std::string::npos) << changed[1].first;
    const auto [oldX, newX] = onlyWordChanged(changed[1].first, changed[1].second);
    EXPECT_EQ(oldX, "(0.3,");
    EXPECT_GT(std::stod(newX.substr(1)), 0.3);

    const Output check = run(std::string(ZF_ZFPROJ) + " check showcase.zfp", dir_);
    EXPECT_EQ(check.status, 0) << check.out << check.err;

    // The picture the studio showed, drawn again by the program from the saved file.
    std::smatch grabbed;
    ASSERT_TRUE(std::regex_search(studio.out, grabbed, std::regex(R"(grab studio\.png at ([0-9.]+) s (\d+)x(\d+))")))
        << studio.out;
    EXPECT_EQ(grabbed[1].str(), "15.360");
    const Output shot = run(std::string(ZF_PROGRAM) + " --screenshot " + grabbed[1].str() + " program.png --size " +
                                grabbed[2].str() + "x" + grabbed[3].str() + " --project showcase.zfp --music " + ZF_TRACK,
                            dir_);
    ASSERT_EQ(shot.status, 0) << shot.err;
    const PixelImage fromStudio = readPng((dir_ / "studio.png").string());
    const PixelImage fromProgram = readPng((dir_ / "program.png").string());
    ASSERT_EQ(fromStudio.size(), fromProgram.size());
    std::size_t differing = 0, lit = 0;
    for (std::size_t i = 0; i < fromStudio.pixelCount(); ++i) {
        differing += !(fromStudio.pixels()[i] == fromProgram.pixels()[i]);
        const Rgba8 p = fromStudio.pixels()[i];
        lit += p.r + p.g + p.b > 200;
    }
    EXPECT_EQ(differing, 0u) << "of " << fromStudio.pixelCount() << " pixels";
    EXPECT_GT(lit, fromStudio.pixelCount() / 100) << "the ribbon is in the picture";
    EXPECT_NE(studio.out.find("panels: median"), std::string::npos) << studio.out;
}

// A key's time on the wire clip's clock (it starts at 15 s) falls on a beat of the music
// (125 bpm): the curve view snaps keys to beats.
bool onABeat(double localTime)
{
    const double beats = (15 + localTime) / 0.48;
    return std::abs(beats - std::round(beats)) < 0.01;
}

TEST_F(StudioSession, TheCurveViewMovesAndAddsKeysSnappedToBeats)
{
    const std::string session = "key space\n"
                                "key pagedown\n"
                                "wait 3\n"
                                "click node:wire\n"
                                "wait 2\n"
                                "click input:0\n"
                                "wait 2\n"
                                "click view:eye\n"
                                "wait 3\n"
                                "drag curvekey:0:1 40 -20  # x's second key, later and higher\n"
                                "wait 3\n"
                                "click curveview 60 -30    # a double click: a key there\n"
                                "click curveview 60 -30\n"
                                "wait 3\n"
                                "key ctrl+s\n"
                                "wait 3\n"
                                "quit\n";
    const Output studio = replay(session);
    ASSERT_EQ(studio.status, 0) << studio.err;
    const std::vector<std::string> before = linesOf(original_), after = linesOf(readText(dir_ / "showcase.zfp"));
    ASSERT_EQ(after.size(), before.size() + 1) << "one key line added";
    // The moved key: its line in place, time and value changed, its options kept.
    const auto moved = std::find(before.begin(), before.end(), "          key 8 3 in smooth out smooth");
    ASSERT_NE(moved, before.end());
    const std::size_t line = static_cast<std::size_t>(moved - before.begin());
    std::smatch key;
    ASSERT_TRUE(std::regex_match(after[line], key, std::regex(R"(          key ([0-9.]+) ([0-9.]+) in smooth out smooth)")))
        << after[line];
    EXPECT_GT(std::stod(key[1].str()), 8.0);
    EXPECT_TRUE(onABeat(std::stod(key[1].str()))) << key[1].str();
    EXPECT_GT(std::stod(key[2].str()), 3.0);
    // The added key: a plain line among the keys of one of the eye's curves, on a beat, the
    // lines before and after it as they were.
    std::size_t added = 0;
    while (added < before.size() && (added == line || after[added] == before[added]))
        ++added;
    ASSERT_LT(added, after.size());
    std::smatch plain;
    ASSERT_TRUE(std::regex_match(after[added], plain, std::regex(R"(          key (-?[0-9.]+) (-?[0-9.]+))"))) << after[added];
    EXPECT_TRUE(onABeat(std::stod(plain[1].str()))) << plain[1].str();
    for (std::size_t i = added + 1; i < after.size(); ++i)
        EXPECT_EQ(after[i], before[i - 1]);
    const Output check = run(std::string(ZF_ZFPROJ) + " check showcase.zfp", dir_);
    EXPECT_EQ(check.status, 0) << check.out << check.err;
}

// The wire clip's spline found and its amplitude dragged: one unsaved edit.
const std::string editAmplitude = "key space\n"
                                  "key pagedown\n"
                                  "wait 3\n"
                                  "click search\n"
                                  "text path\n"
                                  "click node:path\n"
                                  "wait 2\n"
                                  "drag field:amplitude 30 0\n"
                                  "wait 2\n";

// Escape in a text box or a colour picker only closes that widget; Escape with unsaved edits
// asks before quitting, "stay" stays (the save after it is written), and a second Escape quits
// without saving.
TEST_F(StudioSession, EscapeClosesAWidgetAndAsksBeforeUnsavedEditsAreLost)
{
    // The fog labelled, so that the session can find its colour.
    const std::size_t fog = original_.find("        Fog\n");
    ASSERT_NE(fog, std::string::npos);
    original_.replace(fog, 12, "        fog: Fog\n");
    std::ofstream(dir_ / "showcase.zfp", std::ios::binary) << original_;

    const std::string edit = "click search\n"
                             "key escape         # closes the text box, not the studio\n"
                             "wait 1\n" +
                             editAmplitude +
                             "click search\n"
                             "key ctrl+a\n"
                             "text fog\n"
                             "click node:fog\n"
                             "wait 2\n"
                             "click swatch:fogColor\n"
                             "wait 2\n"
                             "key escape         # closes the picker: neither asks nor quits\n"
                             "wait 2\n"
                             "key escape         # unsaved: asks\n"
                             "wait 2\n";
    const Output stayed = replay(edit + "click quit:stay\n"
                                        "wait 1\n"
                                        "key ctrl+s\n"
                                        "wait 2\n"
                                        "quit\n");
    ASSERT_EQ(stayed.status, 0) << stayed.err;
    const std::string saved = readText(dir_ / "showcase.zfp");
    EXPECT_EQ(changedLines(original_, saved).size(), 1u) << "the studio stayed open and saved the edit";

    std::ofstream(dir_ / "showcase.zfp", std::ios::binary) << original_;
    const Output discarded = replay(edit + "key escape         # again: quit without saving\n"
                                           "wait 5\n"
                                           "key ctrl+s         # never reached\n"
                                           "wait 2\n"
                                           "quit\n");
    ASSERT_EQ(discarded.status, 0) << discarded.err;
    EXPECT_EQ(readText(dir_ / "showcase.zfp"), original_);
}

// A session killed after an edit loses nothing: the next start on that source offers the
// unsaved edits back, and restored they save as if the first session had saved them.
TEST_F(StudioSession, AKilledSessionsEditsAreOfferedBackAtTheNextStart)
{
    std::ofstream(dir_ / "session.txt") << editAmplitude + "grab edited.png    # the test's sign to kill it\n"
                                                           "wait 120\n";
    const std::string studio = std::string(ZF_PROGRAM) + " --dev --project showcase.zfp --music " + ZF_TRACK +
                               " --input-script session.txt";
    const Output killed = run("sh -c '" + studio + " & pid=$!; "
                              "for i in $(seq 1 1200); do [ -f edited.png ] && break; sleep 0.1; done; "
                              "sleep 1; kill -9 $pid; wait $pid; exit 0'",
                              dir_);
    ASSERT_TRUE(fs::exists(dir_ / "edited.png")) << killed.err;
    EXPECT_EQ(readText(dir_ / "showcase.zfp"), original_) << "nothing was saved";
    ASSERT_TRUE(fs::exists(dir_ / ".showcase.zfp.unsaved"));

    const Output restored = replay("wait 3\n"
                                   "click journal:restore\n"
                                   "wait 2\n"
                                   "key ctrl+s\n"
                                   "wait 2\n"
                                   "quit\n");
    ASSERT_EQ(restored.status, 0) << restored.err;
    const auto changed = changedLines(original_, readText(dir_ / "showcase.zfp"));
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_NE(changed[0].first.find("amplitude = (0.3, 2.5, 2.5)"), std::string::npos) << changed[0].first;
    EXPECT_FALSE(fs::exists(dir_ / ".showcase.zfp.unsaved")) << "a clean save and quit removes the journal";
}

// Runs the studio on the copy with `session`; when the session has grabbed `signal`, calls
// `meanwhile` (a change made on disk by another program) and lets the session go on.
Output replayWhile(const fs::path& dir, const std::string& session, const std::string& signal,
                   const std::function<void()>& meanwhile)
{
    std::ofstream(dir / "session.txt") << session;
    const std::string command = "cd " + dir.string() + " && SDL_AUDIODRIVER=dummy ZF_NO_MESSAGE_BOX=1 timeout 300 " +
                                ZF_PROGRAM + " --dev --project showcase.zfp --music " + ZF_TRACK +
                                " --input-script session.txt > out.txt 2> err.txt";
    int raw = -1;
    std::thread studio([&] { raw = std::system(command.c_str()); });
    for (int i = 0; i < 3000 && !fs::exists(dir / signal); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    meanwhile();
    studio.join();
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readText(dir / "out.txt"), readText(dir / "err.txt")};
}

// Written as a text editor saves: whole, then renamed over the file.
void saveAsAnEditorWould(const fs::path& file, const std::string& text)
{
    std::ofstream(file.string() + ".new", std::ios::binary) << text;
    fs::rename(file.string() + ".new", file);
}

// A change saved from a text editor while the studio holds an unsaved edit: apart from the
// edit it is merged in and both are saved; touching the edit, nothing is given up until the
// author chooses, here the disk's text.
TEST_F(StudioSession, ChangesOnDiskAreMergedOrLeftToTheAuthor)
{
    const std::string waitAndSave = "grab edited.png\n"
                                    "wait 200\n";
    const std::string commented = "# tuned by hand\n" + original_;
    const Output merged = replayWhile(dir_, editAmplitude + waitAndSave + "key ctrl+s\nwait 3\nquit\n", "edited.png",
                                      [&] { saveAsAnEditorWould(dir_ / "showcase.zfp", commented); });
    ASSERT_EQ(merged.status, 0) << merged.err;
    const std::string saved = readText(dir_ / "showcase.zfp");
    EXPECT_TRUE(saved.starts_with("# tuned by hand\n")) << "the disk's change is kept";
    const auto changed = changedLines(commented, saved);
    ASSERT_EQ(changed.size(), 1u) << "and the studio's edit is in it";
    EXPECT_NE(changed[0].first.find("amplitude = (0.3, 2.5, 2.5)"), std::string::npos);

    std::ofstream(dir_ / "showcase.zfp", std::ios::binary) << original_;
    fs::remove(dir_ / "edited.png");
    std::string theirs = original_;
    theirs.replace(theirs.find("amplitude = (0.3, 2.5, 2.5)"), 27, "amplitude = (0.9, 2.5, 2.5)");
    const Output chose = replayWhile(dir_, editAmplitude + waitAndSave + "click conflict:disk\nwait 3\nkey ctrl+s\nwait 3\nquit\n",
                                     "edited.png", [&] { saveAsAnEditorWould(dir_ / "showcase.zfp", theirs); });
    ASSERT_EQ(chose.status, 0) << chose.err;
    EXPECT_EQ(readText(dir_ / "showcase.zfp"), theirs) << "the disk's text, as chosen";
}

} // namespace
} // namespace zf

