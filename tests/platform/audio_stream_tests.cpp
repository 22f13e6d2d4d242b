// The music stream: decoding, positions, the virtual and the device clock, the samples it
// hands the visuals, and where the music file is found.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <mpg123.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <thread>

#include "platform/audio_test_files.h"
#include "platform/audio_stream.h"

namespace zf {
namespace {

using std::chrono::milliseconds;
using test::AudioTestFiles;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Checks AudioStream on small MP3s made for each test, and then the search for the music file.
// Positions are bytes of decoded 16-bit stereo, four to a frame, although fill hands out floats.
// On the virtual clock setPosition moves the music and runs the syncs it passes on the caller's
// thread. On the device clock play starts an output that advances the position and runs the syncs
// on another thread, so those tests share data through a mutex or an atomic and poll with waitFor.
constexpr std::uint64_t bytesPerSecond = 44100 * 4;

// What the file decodes to, read the plain way, to check the stream's samples against.
std::vector<std::int16_t> decodeForComparison(const std::string& path)
{
    mpg123_handle* decoder = mpg123_new(nullptr, nullptr);
    std::vector<std::int16_t> samples;
    // Asks for the format the stream's byte positions count in, so samples can be compared one to
    // one. A file that does not open gives an empty vector.
    if (mpg123_open_fixed(decoder, path.c_str(), MPG123_STEREO, MPG123_ENC_SIGNED_16) == MPG123_OK) {
        std::int16_t chunk[4096];
        for (;;) {
            std::size_t bytes = 0;
            const int result = mpg123_read(decoder, chunk, sizeof chunk, &bytes);
            // mpg123 reports bytes, two to a sample. They are stored before the result is tested,
            // since the read that ends the file may still deliver some.
            samples.insert(samples.end(), chunk, chunk + bytes / 2);
            if (result != MPG123_OK && result != MPG123_NEW_FORMAT)
                break;
        }
    }
    mpg123_close(decoder);
    mpg123_delete(decoder);
    return samples;
}

// Waits up to `timeout` for `done`; answers whether it came.
template <class Condition>
bool waitFor(Condition done, milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The condition is tested before the clock, so one that already holds succeeds at once, and it
    // is tested again after each sleep. It may run many times, which lets callers put expectations
    // inside it.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(milliseconds(2));
    }
    return true;
}

// ---- opening ---------------------------------------------------------------------------

TEST(AudioStreamOpen, BadFilesAreErrorsNamingTheFile)
{
    AudioTestFiles files;
    const std::string mp3 = files.track("whole.mp3", 0.5);
    std::string firstFrameOnly;
    {
        std::ifstream in(mp3, std::ios::binary);
        firstFrameOnly.resize(400); // within LAME's tag frame: no audio at all
        in.read(firstFrameOnly.data(), 400);
    }
    // A directory with a music file's name: the path exists, yet it must be told apart from a
    // missing file.
    std::filesystem::create_directory(files.path("folder.mp3"));
    struct Case {
        std::string path;
        std::string message; // the start of it
    };
    const Case cases[] = {
        {files.path("zu_lamo.mp3"), files.path("zu_lamo.mp3") + ": no such file"},
        {files.path("folder.mp3"), files.path("folder.mp3") + ": not a file"},
        {files.file("empty.mp3", ""), files.path("empty.mp3") + ": the music file is empty"},
        {files.file("text.mp3", "these are words, not music\n"), files.path("text.mp3") + ": not an MP3 file"},
        {files.file("zeros.mp3", std::string(1 << 20, '\0')), files.path("zeros.mp3") + ": not an MP3 file"},
        {files.file("tag_only.mp3", firstFrameOnly), files.path("tag_only.mp3") + ": not an MP3 file"},
    };
    for (const Case& c : cases) {
        // Both clocks must refuse the file in open itself, before anything is played.
        for (AudioStream::Clock clock : {AudioStream::Clock::Virtual, AudioStream::Clock::Device}) {
            try {
                AudioStream::open(c.path, clock);
                ADD_FAILURE() << c.path << " opened";
            } catch (const AudioError& e) {
                // Just the start is compared, which leaves room for further detail after the fixed
                // part of the message.
                EXPECT_THAT(e.what(), StartsWith(c.message));
            }
        }
    }
}

// ---- positions -------------------------------------------------------------------------

TEST(AudioStreamPositions, LengthAndConversionsAreExactWholeFrames)
{
    AudioTestFiles files;
    const auto stream = AudioStream::open(files.track("one_second.mp3", 1.0), AudioStream::Clock::Virtual);
    EXPECT_EQ(stream->sampleRate(), 44100);
    EXPECT_EQ(stream->length(), bytesPerSecond) << "the encoder's delay and padding are dropped";
    // Exact comparison is intended: 176400 bytes are 44100 whole frames, one second without a
    // remainder.
    EXPECT_EQ(stream->bytesToSeconds(bytesPerSecond), 1.0);
    EXPECT_EQ(stream->bytesToSeconds(0), 0.0);
    EXPECT_EQ(stream->bytesToSeconds(4), 1.0 / 44100);

    struct Case {
        double seconds;
        std::uint64_t bytes;
    };
    // Times round down to whole frames, and negative times and NaN become 0. 0.019999999552965164
    // x 44100 is about 881.99998, so it gives 881 frames where 0.02 gives 882. 161.4 s lies far
    // past this one-second track, so the conversion does not clamp to the length.
    const Case cases[] = {
        {1.0, bytesPerSecond},
        {0.0, 0},
        {0.5 / 44100, 0},    // within the first frame
        {1.5 / 44100, 4},    // the frame that starts before
        {2.0 / 44100, 8},
        {0.02, 882 * 4},
        {0.019999999552965164, 881 * 4}, // 0.02f: a little short of 882 frames
        {161.4, 7117740 * 4},
        {-1.0, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stream->secondsToBytes(c.seconds), c.bytes) << c.seconds;
}

// The encoder delays the music and pads it; a position must still point at the same moment
// of the music as made, or the visuals would run late by some 25 ms.
TEST(AudioStreamPositions, PositionsAreThoseOfTheMusicAsMade)
{
    AudioTestFiles files;
    const std::vector<float> made = zfmusic::synthesize(1.0);
    zfmusic::writeMp3(files.path("track.mp3"), made, 2, zfmusic::sampleRate);
    auto stream = AudioStream::open(files.path("track.mp3"), AudioStream::Clock::Virtual);
    // fill delivers the samples that end at the position, so standing at the end and asking for as
    // many floats as were made yields the whole second.
    stream->setPosition(stream->length());
    std::vector<float> decoded(made.size());
    stream->fill(decoded.data(), decoded.size());

    // How close the decoded music is to what was made `shift` frames later, in dB.
    auto match = [&](int shift) {
        double signal = 0.0;
        double error = 0.0;
        // Floats 4000 to 40000 are frames 2000 to 20000. This keeps clear of both ends, and the
        // largest shift, 1105 frames or 2210 floats, still indexes inside the 88200 floats made.
        for (std::size_t i = 4000; i < 40000; ++i) {
            signal += made[i] * made[i];
            const double d = decoded[i] - made[i + 2 * shift];
            error += d * d;
        }
        return 10.0 * std::log10(signal / error);
    };
    const double aligned = match(0);
    EXPECT_GT(aligned, 15.0);
    // Even one frame off must match more than 3 dB worse than no shift. 1105 is 576 + 529 frames,
    // about 25 ms at 44100 Hz.
    for (int shift : {-1105, -576, -529, -1, 1, 529, 576, 1105})
        EXPECT_GT(aligned, match(shift) + 3.0) << "shifted by " << shift << " frames";
}

TEST(AudioStreamPositions, MonoIsSpreadOverBothChannelsAtTheFilesOwnRate)
{
    AudioTestFiles files;
    const double amplitude = 0.5;
    auto stream = AudioStream::open(files.monoSine("mono.mp3", 1.0, 22050, 441.0, amplitude), AudioStream::Clock::Virtual);
    EXPECT_EQ(stream->sampleRate(), 22050);
    // A mono file still counts four bytes a frame, because positions refer to the stereo output:
    // 22050 x 4 = 88200 for one second.
    EXPECT_EQ(stream->length(), 22050u * 4);
    EXPECT_EQ(stream->secondsToBytes(1.0), 22050u * 4);
    EXPECT_EQ(stream->bytesToSeconds(22050 * 4), 1.0);

    // The position is the end of what fill returns, so this reads the tone from 0.5 to 0.6 s, away
    // from its edges.
    stream->setPosition(stream->secondsToBytes(0.6));
    std::vector<float> samples(2 * 2205); // 0.1 s: 44.1 whole cycles
    stream->fill(samples.data(), samples.size());
    double sum = 0.0;
    for (std::size_t i = 0; i < samples.size(); i += 2) {
        ASSERT_EQ(samples[i], samples[i + 1]) << "frame " << i / 2;
        // One channel is enough, as the other was just found equal; the sum is therefore divided
        // by 2205 frames, not 4410 floats.
        sum += samples[i] * samples[i];
    }
    const double rms = std::sqrt(sum / 2205.0);
    // A sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2), about 0.354.
    EXPECT_NEAR(rms, amplitude / std::sqrt(2.0), 0.02) << "full scale is 1";
}

TEST(AudioStreamPositions, FillGivesTheFramesUpToThePositionAndZerosBeforeTheStart)
{
    AudioTestFiles files;
    const std::string path = files.track("track.mp3", 1.0);
    const std::vector<std::int16_t> decoded = decodeForComparison(path);
    auto stream = AudioStream::open(path, AudioStream::Clock::Virtual);
    // Samples of two bytes each must add up to the stream's length; the comparison below indexes
    // decoded by stream frames.
    ASSERT_EQ(decoded.size() * 2, stream->length());

    const std::size_t frames = 1024;
    // The ends cover a window wholly before the start (0), one with a single real frame (1), one
    // that fits exactly (1024) and one that ends with the music (44100).
    for (std::uint64_t endFrame : {0ull, 1ull, 100ull, 1024ull, 30000ull, 44100ull}) {
        stream->setPosition(endFrame * 4);
        // NaN equals nothing, so a float that fill leaves untouched fails the comparison.
        std::vector<float> samples(frames * 2, std::numeric_limits<float>::quiet_NaN());
        stream->fill(samples.data(), samples.size());
        for (std::size_t i = 0; i < frames * 2; ++i) {
            // Signed, because the window may begin before the music. Ending at frame 100, its
            // first frame is 100 - 1024 = -924, and frame 924 of the window is the first with
            // sound.
            const std::int64_t sourceFrame = static_cast<std::int64_t>(endFrame) - static_cast<std::int64_t>(frames) +
                                             static_cast<std::int64_t>(i / 2);
            const float expected = sourceFrame < 0 ? 0.0f : decoded[sourceFrame * 2 + i % 2] / 32768.0f;
            ASSERT_EQ(samples[i], expected) << "ending at frame " << endFrame << ", float " << i;
        }
    }

    float odd[5] = {9, 9, 9, 9, 9};
    // Five floats hold two whole frames. Ending at frame 10 these are frames 8 and 9, and the
    // fifth float must be cleared, not left at 9.
    stream->setPosition(10 * 4);
    stream->fill(odd, 5);
    EXPECT_EQ(odd[0], decoded[8 * 2] / 32768.0f) << "two frames, ending at the position";
    EXPECT_EQ(odd[3], decoded[9 * 2 + 1] / 32768.0f);
    EXPECT_EQ(odd[4], 0.0f) << "the float that makes no frame";
}

// ---- the virtual clock -----------------------------------------------------------------

TEST(AudioStreamVirtualClock, SyncsRunOnceEachInPositionOrderWhenPassed)
{
    AudioTestFiles files;
    auto stream = AudioStream::open(files.track("track.mp3", 0.5), AudioStream::Clock::Virtual);
    const std::uint64_t length = stream->length();
    std::vector<std::string> ran;
    const auto caller = std::this_thread::get_id();
    auto note = [&](std::string name) {
        // The name is captured by value because the parameter is gone when the callback runs; the
        // rest belongs to the test and outlives the calls.
        return [&, name](AudioStream& s) {
            EXPECT_EQ(&s, stream.get());
            // The virtual clock has no thread of its own: syncs run inside setPosition, on the
            // thread that called it.
            EXPECT_EQ(std::this_thread::get_id(), caller);
            ran.push_back(name);
        };
    };
    // Added out of order; b1 and b2 share a position.
    stream->addSync(3000, note("c"));
    stream->addSync(1000, note("a"));
    stream->addSync(2000, note("b1"));
    stream->addSync(length, note("end"));
    stream->addSync(2000, note("b2"));
    stream->addSync(4000, note("d"));

    struct Step {
        std::uint64_t to;
        std::vector<std::string> runs;
    };
    // The rows build on each other, since a sync that has run is spent. 2500 runs the two at 2000
    // in the order they were added, and the last row aims beyond the end yet still runs the sync
    // placed exactly at it.
    const Step steps[] = {
        {999, {}},
        {1000, {"a"}}, // the new position itself counts as passed
        {1000, {}},
        {2500, {"b1", "b2"}},
        {500, {}},  // going back runs nothing
        {3000, {"c"}}, // and passing a again does not run it again
        {length * 2, {"d", "end"}},
    };
    for (const Step& step : steps) {
        ran.clear();
        stream->setPosition(step.to);
        EXPECT_EQ(ran, step.runs) << "to " << step.to;
    }
    EXPECT_EQ(stream->position(), length) << "never beyond the end";
}

TEST(AudioStreamVirtualClock, ACallbackMayUseTheStream)
{
    AudioTestFiles files;
    auto stream = AudioStream::open(files.track("track.mp3", 0.5), AudioStream::Clock::Virtual);
    std::vector<std::uint64_t> ran;
    // The callback reads samples, asks for the position and adds another sync, so the stream must
    // allow calls into itself while it runs callbacks.
    stream->addSync(4000, [&](AudioStream& s) {
        float samples[64];
        s.fill(samples, 64);
        ran.push_back(s.position());
        // Runs after the outer callback has returned, so it may refer to ran, which the test owns,
        // but not to the local samples.
        s.addSync(6000, [&](AudioStream& inner) { ran.push_back(inner.position()); });
    });
    stream->setPosition(5000);
    stream->setPosition(8000);
    // Callbacks see the position that was set, 5000 and 8000, not the 4000 and 6000 where their
    // syncs lie.
    EXPECT_THAT(ran, ElementsAre(5000u, 8000u));
}

TEST(AudioStreamVirtualClock, ActiveFromPlayToTheEndOrStop)
{
    AudioTestFiles files;
    auto stream = AudioStream::open(files.track("track.mp3", 0.3), AudioStream::Clock::Virtual);
    const std::uint64_t length = stream->length();
    EXPECT_FALSE(stream->isActive());
    stream->play();
    EXPECT_TRUE(stream->isActive());
    // One frame before the end is still active; the length itself is not.
    stream->setPosition(length - 4);
    EXPECT_TRUE(stream->isActive());
    stream->setPosition(length);
    EXPECT_FALSE(stream->isActive());

    // Reaching the end is not final: going back and calling play makes the stream active again.
    stream->setPosition(0);
    stream->play();
    EXPECT_TRUE(stream->isActive());
    stream->stop();
    EXPECT_FALSE(stream->isActive());
    EXPECT_EQ(stream->position(), 0u) << "the virtual clock only moves when told";
}

// ---- the device clock (SDL's dummy output plays into nothing at real speed) -------------

class AudioStreamDeviceClock : public ::testing::Test {
protected:
    // Must be set before a test opens a stream, since SDL reads the variable when it starts its
    // audio. The tests then need no sound card.
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    AudioTestFiles files;
};

TEST_F(AudioStreamDeviceClock, PlaysInRealTimeAndRunsSyncsOnTheAudioThread)
{
    auto stream = AudioStream::open(files.track("track.mp3", 2.0), AudioStream::Clock::Device);
    std::mutex mutex;
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    for (int i = 1; i <= 6; ++i) {
        // i is captured by value, as the loop variable changes and ends before the audio thread
        // runs the callback. The six syncs lie 50 ms apart, from 0.05 to 0.3 s.
        stream->addSync(stream->secondsToBytes(0.05 * i), [&, i](AudioStream& s) {
            float samples[256];
            s.fill(samples, 256); // as the music hand-over does, on the audio thread
            std::lock_guard lock(mutex);
            order.push_back(i);
            threads.push_back(std::this_thread::get_id());
        });
    }
    EXPECT_EQ(stream->position(), 0u);
    stream->play();
    EXPECT_TRUE(stream->isActive());

    std::uint64_t last = 0;
    // The condition does two jobs: while it waits for the six callbacks it also checks on each
    // poll that the position never falls behind the one before.
    const bool allRan = waitFor(
        [&] {
            const std::uint64_t now = stream->position();
            EXPECT_GE(now, last) << "the position went back";
            last = now;
            std::lock_guard lock(mutex);
            return order.size() == 6;
        },
        milliseconds(3000));
    ASSERT_TRUE(allRan);
    {
        // The music is still playing, so the lists are read under the same lock the callbacks
        // take.
        std::lock_guard lock(mutex);
        EXPECT_THAT(order, ElementsAre(1, 2, 3, 4, 5, 6));
        for (std::thread::id id : threads)
            EXPECT_NE(id, std::this_thread::get_id());
    }

    // Over a stretch of wall-clock time the position moves about as far; the scheduler of
    // a busy machine and the output buffer blur it a little.
    const auto start = std::chrono::steady_clock::now();
    const double from = stream->bytesToSeconds(stream->position());
    std::this_thread::sleep_for(milliseconds(250));
    const double to = stream->bytesToSeconds(stream->position());
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // For a stretch of 0.25 s the position must move between 0.15 and 0.355 s. The track is 2 s
    // long, so its end does not cut the measurement short.
    EXPECT_GT(to - from, wall * 0.6);
    EXPECT_LT(to - from, wall * 1.3 + 0.03);
    EXPECT_TRUE(stream->isActive());
}

TEST_F(AudioStreamDeviceClock, ShortMusicEndsAndThePositionStopsAtItsLength)
{
    auto stream = AudioStream::open(files.track("short.mp3", 0.3), AudioStream::Clock::Device);
    const std::uint64_t length = stream->length();
    // Atomic because the audio thread sets it while the test thread reads it.
    std::atomic<bool> endRan{false};
    stream->addSync(length, [&](AudioStream&) { endRan = true; });
    stream->play();
    ASSERT_TRUE(waitFor([&] { return !stream->isActive(); }, milliseconds(3000)));
    EXPECT_TRUE(endRan) << "callbacks at the end run before the music counts as ended";
    std::uint64_t last = 0;
    // The stream may stop being active before the position has reached the end, so the position
    // gets up to a second more. On the way it must neither fall back nor pass the length.
    ASSERT_TRUE(waitFor(
        [&] {
            const std::uint64_t now = stream->position();
            EXPECT_GE(now, last);
            EXPECT_LE(now, length);
            last = now;
            return now == length;
        },
        milliseconds(1000)));
    // Gives the output time to play silence, which would show here if it were counted.
    std::this_thread::sleep_for(milliseconds(30));
    EXPECT_EQ(stream->position(), length) << "the silence after the end does not count";
}

TEST_F(AudioStreamDeviceClock, PlaybackStartsWhereSetAndSkipsTheCallbacksBefore)
{
    auto stream = AudioStream::open(files.track("track.mp3", 1.0), AudioStream::Clock::Device);
    const std::uint64_t start = stream->secondsToBytes(0.75);
    std::mutex mutex;
    std::vector<std::string> ran;
    auto note = [&](std::string name) {
        return [&, name](AudioStream&) {
            std::lock_guard lock(mutex);
            ran.push_back(name);
        };
    };
    stream->addSync(stream->secondsToBytes(0.5), note("before"));
    stream->addSync(start, note("at the start"));
    stream->addSync(stream->secondsToBytes(0.8), note("after"));
    // Setting the position before play runs no callbacks on this clock. The syncs at 0.5 s and at
    // exactly 0.75 s count as passed, which leaves the one at 0.8 s.
    stream->setPosition(start);
    stream->play();
    EXPECT_GE(stream->position(), start);
    ASSERT_TRUE(waitFor([&] { return !stream->isActive(); }, milliseconds(3000)));
    // The callbacks wrote the list on the audio thread under this lock, so it is read under it
    // too.
    std::lock_guard lock(mutex);
    EXPECT_THAT(ran, ElementsAre("after"));
}

TEST_F(AudioStreamDeviceClock, StopHoldsThePositionAndPlayGoesOnFromIt)
{
    auto stream = AudioStream::open(files.track("track.mp3", 1.0), AudioStream::Clock::Device);
    stream->play();
    // Lets some music play first, so that the stopped position is above 0 and a reset to the start
    // would be noticed.
    std::this_thread::sleep_for(milliseconds(100));
    stream->stop();
    EXPECT_FALSE(stream->isActive());
    const std::uint64_t stopped = stream->position();
    EXPECT_GT(stopped, 0u);
    std::this_thread::sleep_for(milliseconds(50));
    // After stop the position must stand still, even though the wall clock goes on for 50 ms.
    EXPECT_EQ(stream->position(), stopped);

    stream->play();
    EXPECT_TRUE(stream->isActive());
    EXPECT_GE(stream->position(), stopped);
    // A twentieth of a second is 8820 bytes, or 2205 frames; getting that far past the stop shows
    // that the music really runs again.
    ASSERT_TRUE(waitFor([&] { return stream->position() > stopped + bytesPerSecond / 20; }, milliseconds(2000)));
}

// ---- finding the music -----------------------------------------------------------------

// Runs the test in a directory of its own and comes back after.
class FindMusicFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Remembered before the change of directory, because TearDown must find the way back.
        // Relative names in these tests then refer to the test's own directory.
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(files_.path(""));
    }
    void TearDown() override
    {
        // Leaves the directory while files_ still exists, as the fixture's members are destroyed
        // after TearDown.
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        // The file beside the program lies outside the test's directory and needs its own removal.
        // The error code keeps this from throwing in tests that made no such file.
        std::filesystem::remove(besideExecutable_, ignored);
    }
    void makeFile(const std::filesystem::path& path) { std::ofstream(path) << "music"; }
    std::filesystem::path besideExecutable(const std::string& name)
    {
        // Resolves the running program through /proc, which ties the test to Linux, and keeps the
        // path so that TearDown can remove the file.
        besideExecutable_ = std::filesystem::read_symlink("/proc/self/exe").parent_path() / name;
        return besideExecutable_;
    }

    AudioTestFiles files_;
    std::filesystem::path previous_;
    std::filesystem::path besideExecutable_;
};

TEST_F(FindMusicFile, TheWorkingDirectoryComesFirstThenBesideTheProgram)
{
    // The process id keeps test runs at the same time from meeting each other's file in the folder
    // they share.
    const std::string name = "zf_find_music_" + std::to_string(getpid()) + ".mp3";
    EXPECT_EQ(findMusicFile(name), name) << "found nowhere: the name as it is";

    // The places are filled from the later to the earlier one, so each new file has to win over
    // what was found before.
    makeFile(besideExecutable(name));
    EXPECT_EQ(findMusicFile(name), besideExecutable(name).string());

    makeFile(name);
    EXPECT_EQ(findMusicFile(name), name);
}

// An installed tree may be unpacked anywhere (dpkg -x, a tarball): its music is found from
// where the program is, before the folder the build meant to install into.
TEST(MusicFileCandidates, TheInstalledTreeOfTheProgramComesAfterTheProgramsFolder)
{
    // The program's path is passed in as text, so no such tree has to exist: bin is swapped for
    // share/zentrofalk beside it.
    const std::vector<std::string> places = musicFileCandidates("zu_lamo.mp3", "/tmp/root/usr/bin/zentrofalk");
    ASSERT_GE(places.size(), 3u);
    EXPECT_EQ(places[0], "zu_lamo.mp3");
    EXPECT_EQ(places[1], "/tmp/root/usr/bin/zu_lamo.mp3");
    EXPECT_EQ(places[2], "/tmp/root/usr/share/zentrofalk/zu_lamo.mp3");
    // With an empty program path the two places derived from it, its folder and its installed
    // tree, drop out.
    EXPECT_EQ(musicFileCandidates("zu_lamo.mp3", "").size(), places.size() - 2) << "without the program's path";
}

TEST_F(FindMusicFile, PathsAreTakenAsTheyAre)
{
    std::filesystem::create_directory("sub");
    makeFile("sub/song.mp3");
    EXPECT_EQ(findMusicFile("sub/song.mp3"), "sub/song.mp3");
    // This file does not exist, yet the path comes back unchanged: a name with a directory in it
    // is not replaced by another place.
    EXPECT_EQ(findMusicFile("/nowhere/song.mp3"), "/nowhere/song.mp3");
}

} // namespace
} // namespace zf
