// Sync tracks named in a source: read from their saved files into the fields' curves when the
// source compiles, a missing file a warning, a bad one an error naming it.

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "compiler_fixture.h"
#include "graph/demo_settings.h"
#include "graph/float_operator.h"
#include "project/project_loader.h"
#include "project/sync/track_curve.h"
#include "project/sync/track_file.h"
#include "project/text_format/project_compiler.h"

namespace zf {
namespace {

using sync::Interpolation;

// Track files are binary: building the string from an iterator range keeps zero bytes, where a C
// string would be cut at the first.
SourceReader filesOf(const std::map<std::string, std::vector<std::uint8_t>>& files)
{
    return [files](const std::string& path, std::string& error) -> std::optional<std::string> {
        const auto it = files.find(path);
        if (it == files.end()) {
            error = "No such file or directory";
            return std::nullopt;
        }
        return std::string(it->second.begin(), it->second.end());
    };
}

// Three keys with three kinds of interpolation, and values from -4 to 2, so that a mix-up of keys
// or kinds shows in the played values.
const sync::Track zTrack({{0, 1.5f, Interpolation::Smooth}, {32, -4.0f, Interpolation::Ramp}, {64, 2.0f, Interpolation::Step}});

// `out` is item 1; its value is driven by the track "camera:z".
std::string syncedSource(const std::string& syncSection = "")
{
    return test::projectSource("  out: FloatOperator\n"
                               "    value = sync \"camera:z\"\n"
                               "  eye: Camera\n"
                               "    eye = sync \"cam:eye\"\n"
                               "    SceneAdd\n",
                               "timeline\n  track\n    clip out from 0 to 10\n") +
           syncSection;
}

// Plays the blob as a built project and reads item 1 at `t` seconds. The time must be set before
// getValue. The cast is unchecked, so this fits only sources whose item 1 is a FloatOperator, as
// in syncedSource().
float valueAt(const std::vector<std::uint8_t>& blob, float t)
{
    ProjectLoader loader(blob, DemoSettings{});
    loader.buildProject();
    const std::unique_ptr<Project> project = loader.takeProject();
    project->context->setTime(t);
    return static_cast<FloatOperator*>(project->items[1])->getValue();
}

TEST(SyncCompile, ASavedTrackBecomesTheFieldsCurveAndPlaysAsTheEditorDrawsIt)
{
    // The path is the source's folder, the prefix sync/sync, an underscore and the track's name,
    // with the colon written as -3A, its hexadecimal code.
    const CompiledProject compiled = compileProject(
        syncedSource(), "demo/main.zfp", filesOf({{"demo/sync/sync_camera-3Az.track", sync::writeTrackFile(zTrack)}}));
    // Three components of cam:eye and camera:z. The list is in name order, not source order:
    // camera:z is used first but comes last, because ':' sorts before 'e'.
    ASSERT_EQ(compiled.tracks.tracks.size(), 4u);
    // Asked for by name: the vector's components are tracks of their own.
    EXPECT_EQ(compiled.tracks.tracks[0].name, "cam:eye.x");
    EXPECT_EQ(compiled.tracks.tracks[3].name, "camera:z");
    EXPECT_EQ(compiled.tracks.tracks[3].track, zTrack);
    EXPECT_EQ(compiled.tracks.tracks[3].file, "demo/sync/sync_camera-3Az.track");
    ASSERT_EQ(compiled.tracks.tracks[3].uses.size(), 1u);
    EXPECT_EQ(compiled.tracks.tracks[3].uses[0].item, 1);
    // 125 beats a minute and 8 rows a beat: 0.06 s a row.
    EXPECT_DOUBLE_EQ(compiled.tracks.secondsPerRow(), 0.06);
    // Rows on keys, between them, just before one (31.9) and past the last one (100).
    for (double row : {0.0, 5.5, 16.0, 31.9, 32.0, 40.25, 63.0, 64.0, 100.0}) {
        // A row lasts 60 ms, so row 5.5 is 330 ms. Taking 1e-6 off before rounding up keeps a tiny
        // floating-point excess, as in 31.9 * 60, from moving the time to the next millisecond.
        const double seconds = std::ceil(row * 60.0 - 1e-6) / 1000.0; // on a frame's millisecond
        // The track is asked at the rounded time, not at `row`, so both sides see the same moment.
        // The tolerance is 0.0056, against values that span 6.
        EXPECT_NEAR(valueAt(compiled.blob, static_cast<float>(seconds)), zTrack.valueAt(seconds / 0.06),
                    1e-4 * 6 + 0.005)
            << "row " << row;
    }
    // The three tracks without files give a warning each, naming the track.
    ASSERT_EQ(compiled.warnings.size(), 3u);
    EXPECT_NE(compiled.warnings[0].message.find("'cam:eye.x' has no saved file demo/sync/sync_cam-3Aeye.x.track"),
              std::string::npos)
        << compiled.warnings[0].message;
    // The warning points to the line that uses the track, even though no file exists to point
    // into.
    EXPECT_EQ(compiled.warnings[0].pos.line, 5);
}

TEST(SyncCompile, WithoutAFileATrackHoldsZero)
{
    // A missing file is not an error: compilation succeeds and the field is 0 at the start and
    // later on.
    const CompiledProject compiled = compileProject(syncedSource(), "main.zfp", filesOf({}));
    EXPECT_EQ(valueAt(compiled.blob, 0.0f), 0.0f);
    EXPECT_EQ(valueAt(compiled.blob, 7.0f), 0.0f);
}

TEST(SyncCompile, TheSyncSectionSetsWhereTracksLiveAndTheirRows)
{
    // The last part of the prefix is the start of the file name, not a folder: "tracks/demo" gives
    // tracks/demo_camera-3Az.track.
    const CompiledProject compiled =
        compileProject(syncedSource("sync\n  tracks = \"tracks/demo\"\n  rowsPerBeat = 4\n"), "main.zfp",
                       filesOf({{"tracks/demo_camera-3Az.track", sync::writeTrackFile(zTrack)}}));
    EXPECT_EQ(compiled.tracks.rowsPerBeat, 4);
    // At 125 beats a minute a beat is 0.48 s, and a quarter of that is 0.12 s.
    EXPECT_DOUBLE_EQ(compiled.tracks.secondsPerRow(), 0.12);
    EXPECT_EQ(compiled.warnings.size(), 3u); // the eye's
    // The last key, on row 64, falls at 7.68 s; the extra 0.01 s steps past it, so that rounding
    // cannot leave the time short of the key. From there the value is exactly 2.
    EXPECT_EQ(valueAt(compiled.blob, 64 * 0.12f + 0.01f), 2.0f);
}

// Warnings do not throw, so a source that merely lacks track files gives an empty string here.
std::string problemsOf(const std::string& source, const std::map<std::string, std::vector<std::uint8_t>>& files)
{
    try {
        compileProject(source, "main.zfp", filesOf(files));
    } catch (const CompileError& e) {
        return e.what();
    }
    return "";
}

TEST(SyncCompile, ProblemsAreNamedWhereTheTrackIsUsed)
{
    // `message` is a part of the report. The cut-off file announces 3 keys in its first four bytes
    // and then has one byte left. The name of 120 colons looks short enough, but each colon takes
    // three characters in a file name, 360 in all, beyond the 255 that common file systems allow.
    // In the loading screen case the ordinary graph uses sync tracks too, so the report must
    // single out the one above it.
    struct Case {
        const char* what;
        std::string source;
        std::map<std::string, std::vector<std::uint8_t>> files;
        const char* message;
    } cases[] = {
        {"a cut-off file", syncedSource(), {{"sync/sync_camera-3Az.track", {3, 0, 0, 0, 1}}},
         "main.zfp:3:5: the sync track 'camera:z': sync/sync_camera-3Az.track: 5 bytes where 3 keys take 31"},
        {"a value the blob cannot hold", syncedSource(),
         {{"sync/sync_camera-3Az.track", sync::writeTrackFile(sync::Track({{0, 1e6f, Interpolation::Step}}))}},
         "the sync track 'camera:z' (sync/sync_camera-3Az.track): the value on row 0"},
        {"no name", test::projectSource("  FloatOperator\n    value = sync \"\"\n"), {}, "a track name is empty"},
        {"a name leaving the folder", test::projectSource("  FloatOperator\n    value = sync \"../x\"\n"), {},
         "'..' part"},
        {"no string", test::projectSource("  FloatOperator\n    value = sync camera\n"), {}, "a track name in double quotes"},
        {"rows out of range", syncedSource("sync\n  rowsPerBeat = 0\n"), {}, "rowsPerBeat takes a whole number from 1"},
        {"an unknown setting", syncedSource("sync\n  rows = 4\n"), {}, "expected tracks, rowsPerBeat, found"},
        {"a folder without a name", syncedSource("sync\n  tracks = \"sync/\"\n"), {}, "needs a name after its folder"},
        {"a prefix climbing out of the folder", syncedSource("sync\n  tracks = \"../../x/sync\"\n"), {},
         "the tracks' prefix must stay inside the source's folder: '../../x/sync' climbs out"},
        {"an absolute prefix", syncedSource("sync\n  tracks = \"/tmp/sync\"\n"), {}, "'/tmp/sync' is absolute"},
        {"a name too long for a file", test::projectSource("  FloatOperator\n    value = sync \"" + std::string(120, ':') + "\"\n"),
         {}, "main.zfp:3:5: the sync track '::::"},
        {"the loading screen", "loadingScreen\n  graph\n    FloatOperator\n      value = sync \"a\"\n" + syncedSource(), {},
         "not of the loading screen"},
    };
    // An empty report contains none of the messages, so a source that compiles by mistake fails
    // its case. On failure the source is compiled again to print the full report.
    for (const Case& c : cases)
        EXPECT_NE(problemsOf(c.source, c.files).find(c.message), std::string::npos)
            << c.what << ":\n" << problemsOf(c.source, c.files);
}

} // namespace
} // namespace zf
