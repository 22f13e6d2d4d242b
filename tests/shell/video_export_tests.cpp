// --render: a video file that any player opens, with the pictures the screenshots show and
// the music for the same range; numbered PNGs equal to screenshots; clear refusals.

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>

#include "bitmap/png_file.h"
#include "mp3_writer.h"
#include "music_synth.h"
#include "project/compiler_fixture.h"
#include "shell/screenshot.h"
#include "video/video_file.h"
#include "export/video_export.h"

namespace zf {
namespace {

namespace fs = std::filesystem;

// A picture that changes with time and keeps nothing from frame to frame: a gradient laid
// over the screen, turning.
const char* const turningGradient = "  screen: RenderMerge\n"
                                    "    RenderTarget\n"
                                    "      clearMask = 3\n"
                                    "    Layer2D\n"
                                    "      size = (1.5, 1.5)\n"
                                    "      fitWidth = 1\n"
                                    "      angle = curve\n"
                                    "        key 0 0\n"
                                    "        key 2 90\n"
                                    "      tint = #ffffffff\n"
                                    "      srcColorFactor = 1\n"
                                    "      BitmapToRender\n"
                                    "        magFilter = 9729\n"
                                    "        Gradient\n"
                                    "          startPoint = (0, 0)\n"
                                    "          endPoint = (256, 256)\n"
                                    "          startColor = #ff2000ff\n"
                                    "          curve = #80808080\n"
                                    "          endColor = #0040ffff\n";

// One directory, project and piece of music serve the whole suite, because they are made once
// before the first test and never changed afterwards. Tests keep apart by giving their outputs
// different names in that directory.
class VideoExportTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The process id in the name keeps two runs of this program at the same moment from
        // deleting or overwriting each other's files.
        dir_ = fs::temp_directory_path() / ("zentrofalk_video_tests_" + std::to_string(getpid()));
        fs::create_directories(dir_);
        // The unnamed stream closes at the end of this statement, so the project is complete on
        // disk before a test opens it.
        std::ofstream(path("turning.zfp")) << test::projectSource(turningGradient,
                                                                  "timeline\n  track\n    clip screen from 0 to 100\n");
        // The excerpt's 3 s set the length of the run: an end time beyond them is cut back, which
        // AnEndPastTheRunIsShortenedAndSaid relies on.
        zfmusic::writeMp3(path("beat.mp3"), zfmusic::synthesizeExcerpt(15.36, 3.0), 2, zfmusic::sampleRate);
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }
    static std::string path(const std::string& name) { return (dir_ / name).string(); }

    // The settings the tests start from: 2 s at 30 frames a second, so 60 pictures unless a test
    // changes the range. No output is named here; each caller sets its own renderFile or
    // screenshotFile.
    static CommandLine options()
    {
        CommandLine c;
        c.projectFile = path("turning.zfp");
        c.musicFile = path("beat.mp3");
        c.width = 160;
        c.height = 120;
        c.fps = 30;
        c.toTime = 2.0f;
        return c;
    }

    // The reference picture for time t, drawn through the screenshot path instead of the export.
    // Each call overwrites shot.png, which does no harm because the pixels are read back before
    // returning.
    static PixelImage screenshot(float t)
    {
        CommandLine c = options();
        c.screenshotTime = t;
        c.screenshotFile = path("shot.png");
        // EXPECT and not ASSERT: googletest's fatal assertions return without a value, so they
        // only compile in functions returning void.
        EXPECT_EQ(takeScreenshot(c), 0);
        return readPng(c.screenshotFile);
    }

    // Static because SetUpTestSuite runs before any fixture object exists; inline so that the
    // class itself can define it.
    static inline fs::path dir_;
};

// What the tests ask of a written file. The defaults describe a file that could not be opened, so
// such a file shows up as failed expectations on the counts.
struct Probe {
    int videoStreams = 0, audioStreams = 0;
    int width = 0, height = 0;
    // Counted by reading the packets through to the end, so it tells what the file really holds
    // and not what its header claims.
    long videoPackets = 0;
    double videoSeconds = 0;
    AVRational frameRate{0, 1};
    double audioSeconds = 0;
    // Stays empty when the video has fewer than 31 pictures, so check its width before comparing
    // pixels.
    PixelImage frame30; // the 31st picture, decoded, in image order
};

// Decodes the video stream of an open file: each of its packets, then each picture decoded.
template <class OnPacket, class OnPicture>
void decodeVideo(AVFormatContext* format, int video, OnPacket onPacket, OnPicture onPicture)
{
    const AVCodec* codec = avcodec_find_decoder(format->streams[video]->codecpar->codec_id);
    AVCodecContext* decoder = avcodec_alloc_context3(codec);
    // Must come before avcodec_open2: containers such as MP4 can keep the codec's setup data in
    // the stream parameters and not in the packets, and the decoder needs it when it opens.
    avcodec_parameters_to_context(decoder, format->streams[video]->codecpar);
    avcodec_open2(decoder, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // One packet does not mean one picture: a decoder may hold pictures back to put them in
    // display order and then give several at once. So this takes pictures until none is ready. The
    // same frame is reused for each, so a callback has to copy what it wants to keep.
    const auto take = [&] {
        while (avcodec_receive_frame(decoder, frame) == 0)
            onPicture(*frame);
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == video) {
            onPacket(*packet);
            avcodec_send_packet(decoder, packet);
            take();
        }
        // Done for the packets of other streams as well, since av_read_frame hands over a new
        // reference every time.
        av_packet_unref(packet);
    }
    // A null packet tells the decoder that the input has ended, and the second take() collects the
    // pictures it still held back. Without these two steps the last pictures could be missing from
    // the counts and comparisons.
    avcodec_send_packet(decoder, nullptr);
    take();
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
}

// Gathers stream facts from the container first, then decodes the video once to count packets and
// to keep picture 30.
Probe probe(const std::string& file)
{
    Probe p;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, file.c_str(), nullptr, nullptr) < 0)
        return p;
    // Reads ahead in the file to fill in stream details, such as the average frame rate, that the
    // header alone may not give.
    avformat_find_stream_info(format, nullptr);
    int video = -1;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVCodecParameters* c = format->streams[i]->codecpar;
        if (c->codec_type == AVMEDIA_TYPE_VIDEO) {
            ++p.videoStreams;
            video = static_cast<int>(i);
            p.width = c->width;
            p.height = c->height;
            const AVStream* s = format->streams[i];
            // The duration is in ticks of the stream's own time base: with a base of 1/15360 s,
            // for example, 30720 ticks are 2 s.
            p.videoSeconds = s->duration * av_q2d(s->time_base);
            p.frameRate = s->avg_frame_rate;
        } else if (c->codec_type == AVMEDIA_TYPE_AUDIO) {
            ++p.audioStreams;
            const AVStream* s = format->streams[i];
            p.audioSeconds = s->duration * av_q2d(s->time_base);
        }
    }
    long decoded = 0;
    decodeVideo(
        format, video, [&](const AVPacket&) { ++p.videoPackets; },
        [&](const AVFrame& frame) {
            // The counter goes up for every picture, kept or not. It reads 30 at the 31st, which
            // at 30 frames a second is the picture of 1 s.
            if (decoded++ != 30)
                return;
            p.frame30 = PixelImage(frame.width, frame.height);
            // Source and destination sizes are equal, so nothing is scaled: this converts the
            // decoder's pixel format to RGBA, the layout PixelImage is compared in.
            SwsContext* toRgba = sws_getContext(frame.width, frame.height, static_cast<AVPixelFormat>(frame.format),
                                                frame.width, frame.height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr,
                                                nullptr, nullptr);
            // swscale writes straight into the image's pixels, so the image has to be allocated
            // first, and its rows must follow each other with no gap, 4 bytes a pixel.
            std::uint8_t* out[1] = {reinterpret_cast<std::uint8_t*>(p.frame30.pixels())};
            const int stride[1] = {frame.width * 4};
            sws_scale(toRgba, frame.data, frame.linesize, 0, frame.height, out, stride);
            sws_freeContext(toRgba);
        });
    avformat_close_input(&format);
    return p;
}

// Every decoded picture of a file's video, its planes' bytes one after the other.
struct Decoded {
    // Kept in the decoder's own format, without a conversion to RGB whose rounding could hide a
    // small difference.
    std::vector<std::vector<std::uint8_t>> pictures;
    bool startsWithKeyFrame = false;
    int audioStreams = 0;
};

// Like probe, it returns the defaults when the file does not open; callers notice by the number of
// pictures.
Decoded decodeAll(const std::string& file)
{
    Decoded d;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, file.c_str(), nullptr, nullptr) < 0)
        return d;
    avformat_find_stream_info(format, nullptr);
    const int video = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    for (unsigned i = 0; i < format->nb_streams; ++i)
        d.audioStreams += format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO ? 1 : 0;
    bool first = true;
    decodeVideo(
        format, video,
        [&](const AVPacket& packet) {
            // Only the first packet matters: a piece can be decoded by itself, or joined behind
            // another, only if it begins with a key frame.
            if (first)
                d.startsWithKeyFrame = (packet.flags & AV_PKT_FLAG_KEY) != 0;
            first = false;
        },
        [&](const AVFrame& frame) {
            std::vector<std::uint8_t> bytes;
            // Assumes three planes of 8-bit samples with the two colour planes at half size both
            // ways. A 160 x 120 picture gives 19200 + 2 x 4800 = 28800 bytes. The + 1 rounds odd
            // sizes up, so that the last row or column keeps its colour samples.
            for (int plane = 0; plane < 3; ++plane) {
                const int rows = plane == 0 ? frame.height : (frame.height + 1) / 2;
                const int width = plane == 0 ? frame.width : (frame.width + 1) / 2;
                // Copied row by row because linesize may be larger than the visible width. The
                // padding has no defined content and would make equal pictures compare as
                // different.
                for (int y = 0; y < rows; ++y)
                    bytes.insert(bytes.end(), frame.data[plane] + y * frame.linesize[plane],
                                 frame.data[plane] + y * frame.linesize[plane] + width);
            }
            d.pictures.push_back(std::move(bytes));
        });
    avformat_close_input(&format);
    return d;
}

// Peak signal to noise ratio of the colour channels, in decibels.
double psnr(const PixelImage& a, const PixelImage& b)
{
    // Alpha is left out. Both images must have the same size, since b is read at a's indices.
    double squares = 0;
    for (std::size_t i = 0; i < a.pixelCount(); ++i) {
        const Rgba8 x = a.pixels()[i], y = b.pixels()[i];
        for (const auto& [p, q] : {std::pair{x.r, y.r}, std::pair{x.g, y.g}, std::pair{x.b, y.b}})
            squares += (double(p) - q) * (double(p) - q);
    }
    const double mean = squares / (3.0 * static_cast<double>(a.pixelCount()));
    // Equal images would divide by zero, so they get 99. No 160 x 120 pair that differs can reach
    // that: a single channel off by one gives a mean of 1/57600 and about 95.7 dB. A result of
    // exactly 99 therefore means equal colours. The limit of 30 dB used for encoded video is a
    // root mean square error of about 8 levels.
    return mean == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mean);
}

TEST_F(VideoExportTest, AVideoWithItsMusicThatShowsWhatScreenshotsShow)
{
    CommandLine c = options();
    c.renderFile = path("turning.mp4");
    ASSERT_EQ(renderVideo(c), 0);
    const Probe p = probe(c.renderFile);
    EXPECT_EQ(p.videoStreams, 1);
    EXPECT_EQ(p.audioStreams, 1);
    EXPECT_EQ(p.width, 160);
    EXPECT_EQ(p.height, 120);
    // Two seconds have frames 0 to 59; the picture at exactly 2 s is not part of the range.
    EXPECT_EQ(p.videoPackets, 60) << "2 s at 30 frames a second";
    EXPECT_DOUBLE_EQ(p.videoSeconds, 2.0) << "the last frame lasts its 1/30 s too";
    EXPECT_EQ(p.frameRate.num, 30);
    EXPECT_EQ(p.frameRate.den, 1);
    // Looser than the check on the video, because compressed audio comes in blocks of many samples
    // and need not end exactly at 2 s.
    EXPECT_NEAR(p.audioSeconds, 2.0, 0.1);
    // Stops here if picture 30 was never decoded; psnr would otherwise compare an empty image.
    ASSERT_EQ(p.frame30.width(), 160);
    EXPECT_GT(psnr(p.frame30, screenshot(1.0f)), 30.0) << "frame 30 is the picture at 1 s";
    // Shows that the limit above can tell two moments apart; an export stuck on its first picture
    // would fail here.
    EXPECT_LT(psnr(p.frame30, screenshot(0.0f)), 30.0) << "and not the one at 0 s";
    // Written beside it until finished, then renamed: nothing is left beside it.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(c.renderFile).parent_path()))
        EXPECT_EQ(entry.path().filename().string().find(".turning.partial"), std::string::npos) << entry.path();
}

// Pieces given by frame numbers hold the pictures a render in one go holds, each piece starting
// with a key frame, without sound (it is added once, when the pieces are joined).
TEST_F(VideoExportTest, PiecesByFrameNumberHoldTheSamePicturesAsOneRender)
{
    // Renders an inclusive range of frame numbers: 0 to 19 is 20 pictures. The end time from
    // options() is cleared so that the frame numbers alone set the range.
    const auto render = [&](long first, long last, const std::string& name) {
        CommandLine c = options();
        c.toTime.reset();
        c.frames = std::pair{first, last};
        // Asks for encoding without loss. The comparison byte for byte needs it: with loss, a
        // picture's errors depend on the pictures coded before it, and those differ between a
        // piece and the whole.
        c.crf = 0;
        c.renderFile = path(name);
        EXPECT_EQ(renderVideo(c), 0) << name;
        return decodeAll(c.renderFile);
    };
    const Decoded whole = render(0, 19, "whole.mp4");
    ASSERT_EQ(whole.pictures.size(), 20u);
    EXPECT_EQ(whole.audioStreams, 0);
    std::vector<std::vector<std::uint8_t>> joined;
    // The ranges meet without gap or overlap, 7 + 7 + 6 = 20 pictures, so joining them in this
    // order has to give the whole again.
    for (const auto& [first, last] : {std::pair{0L, 6L}, std::pair{7L, 13L}, std::pair{14L, 19L}}) {
        const Decoded piece = render(first, last, "piece" + std::to_string(first) + ".mp4");
        EXPECT_TRUE(piece.startsWithKeyFrame) << first;
        EXPECT_EQ(piece.pictures.size(), static_cast<std::size_t>(last - first + 1)) << first;
        joined.insert(joined.end(), piece.pictures.begin(), piece.pictures.end());
    }
    ASSERT_EQ(joined.size(), whole.pictures.size());
    for (std::size_t i = 0; i < joined.size(); ++i)
        EXPECT_EQ(joined[i], whole.pictures[i]) << "picture " << i;
    // Without this, an export repeating one picture would pass every comparison above.
    EXPECT_NE(whole.pictures[0], whole.pictures[19]) << "the picture changes";

    // The frames are the pictures of their times: frame 15 at 30 fps is the screenshot at 0.5 s.
    CommandLine pngs = options();
    pngs.toTime.reset();
    pngs.frames = std::pair{15L, 15L};
    // The slash at the end asks for a directory of numbered PNGs instead of a video file.
    pngs.renderFile = path("numbered") + "/";
    ASSERT_EQ(renderVideo(pngs), 0);
    // The file carries the frame's number in the whole run, 15, and not its place in the requested
    // range, which would be 0.
    EXPECT_EQ(psnr(readPng(path("numbered/frame_00015.png")), screenshot(0.5f)), 99.0);
}

TEST_F(VideoExportTest, NumberedPngsAreTheScreenshotsOfTheirTimes)
{
    CommandLine c = options();
    c.renderFile = path("frames") + "/";
    // As a float, 1.1 lies slightly above its decimal value, and times 30 gives about 33.0000007.
    // Simply rounding that up would make a 34th frame; the two checks on file names below pin the
    // count to 33, numbered 0 to 32.
    c.toTime = 1.1f;
    ASSERT_EQ(renderVideo(c), 0);
    EXPECT_TRUE(fs::exists(path("frames/frame_00032.png")));
    EXPECT_FALSE(fs::exists(path("frames/frame_00033.png"))) << "1.1 s at 30 frames a second is 33 frames";
    const PixelImage frame = readPng(path("frames/frame_00030.png"));
    const PixelImage shot = screenshot(1.0f);
    ASSERT_EQ(frame.pixelCount(), shot.pixelCount());
    // PNG loses nothing, so every pixel has to match, alpha included. The sizes are checked first
    // because std::equal trusts the second range to be as long as the first.
    EXPECT_TRUE(std::equal(frame.pixels(), frame.pixels() + frame.pixelCount(), shot.pixels(),
                           [](Rgba8 a, Rgba8 b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }));
}

// Drawing that throws in the middle of an export: the encoder's thread is joined (not left
// running, which would end the process) after it has encoded every frame handed over, and the
// file is finished; the failure reaches the caller.
TEST_F(VideoExportTest, AFailureWhileDrawingStillJoinsTheEncoderAndFinishesTheFile)
{
    VideoSettings settings;
    settings.size = {64, 48};
    settings.fps = 30;
    const std::string file = path("failed.mp4");
    {
        // The inner block ends the VideoFile's life before the file is probed; its destructor is
        // what closes the file.
        VideoFile video(file, settings);
        // Frames 0 to 6 are drawn and the call for 7 throws, so seven is the number expected in
        // both counts below. The red value reaches at most 30 x 6 = 180 and fits its byte.
        const auto draw = [](long k) {
            if (k == 7)
                throw std::runtime_error("drawing failed");
            PixelImage frame(64, 48);
            frame.fill(Rgba8{static_cast<std::uint8_t>(30 * k), 90, 200, 255});
            return frame;
        };
        // The callback answers true throughout, so nothing but the exception can end the run
        // before its 100 frames.
        EXPECT_THROW(encodeFrames(video, 100, draw, [](long) { return true; }), std::runtime_error);
        EXPECT_EQ(video.framesWritten(), 7);
    }
    const Probe p = probe(file);
    EXPECT_EQ(p.videoStreams, 1);
    EXPECT_EQ(p.videoPackets, 7);
}

#ifdef ZF_PROGRAM
// Ctrl-C (SIGINT) while rendering: the program stops after the frame in hand and the file it
// leaves opens and holds the frames drawn so far. (The program's own music, beside it, is
// long enough for two and a half minutes of video: at 240 frames a second that is 36 000
// frames, far more than five seconds can draw of even this small project.)
// SIGTERM, which job runners and `timeout` send, does the same.
TEST_F(VideoExportTest, CtrlCLeavesAPlayableFileOfTheFramesDrawn)
{
    for (const char* signal : {"INT", "TERM"}) {
        const std::string file = path(std::string("stopped-") + signal + ".mp4");
        // timeout sends the chosen signal after 5 s. The redirection empties stopped.txt on each
        // pass, so the text read below belongs to this signal alone.
        const std::string command = "timeout -s " + std::string(signal) + " 5 " + std::string(ZF_PROGRAM) +
                                    " --render " + file + " --size 320x240 --fps 240 --project " +
                                    path("turning.zfp") + " --to 150 2> " + path("stopped.txt");
        const int status = std::system(command.c_str());
        // Checks only that the shell itself ended normally. The exit code is left alone, since
        // timeout reports an expired limit with a code of its own.
        ASSERT_TRUE(WIFEXITED(status)) << signal << " " << status;
        const Probe p = probe(file);
        EXPECT_EQ(p.videoStreams, 1) << signal;
        EXPECT_GT(p.videoPackets, 0) << signal;
        std::ifstream err(path("stopped.txt"));
        const std::string said((std::istreambuf_iterator<char>(err)), {});
        EXPECT_LT(p.videoPackets, 24000) << "100 s at 240 frames a second takes longer than five seconds";
        EXPECT_NE(said.find("stopped; wrote"), std::string::npos) << signal << ": " << said;
    }
}

// A render killed outright cannot finish its file: the output's name keeps what it held.
TEST_F(VideoExportTest, AKilledRenderLeavesTheOutputsNameAlone)
{
    const std::string file = path("killed.mp4");
    // The stream closes at once, so the old content is on disk before the program starts.
    std::ofstream(file) << "the take before";
    // KILL cannot be caught, so the program gets no chance to clean up or rename anything.
    const std::string command = "timeout -s KILL 3 " + std::string(ZF_PROGRAM) + " --render " + file +
                                " --size 320x240 --fps 240 --project " + path("turning.zfp") + " --to 150 2> " +
                                path("killed.txt");
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << status;
    std::ifstream in(file);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "the take before");
}
#endif

TEST_F(VideoExportTest, AnEndPastTheRunIsShortenedAndSaid)
{
    CommandLine c = options();
    c.renderFile = path("short.mp4");
    // From 2.5 s to the end of the music at 3 s leaves 0.5 x 30 = 15 frames.
    c.fromTime = 2.5f;
    c.toTime = 150.0f; // the music lasts 3 s
    testing::internal::CaptureStderr();
    ASSERT_EQ(renderVideo(c), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    // The text searched for stops right after the 3, so the decimals printed for the length of the
    // music do not matter.
    EXPECT_NE(err.find("--to 150 is past the end of the run (3"), std::string::npos) << err;
    EXPECT_EQ(probe(c.renderFile).videoPackets, 15) << "0.5 s at 30 frames a second";
}

TEST_F(VideoExportTest, RefusesWhatItCannotWrite)
{
    // Each case spoils one setting of an otherwise valid render and names a piece of the message
    // that has to explain it.
    struct Case {
        const char* what;
        std::string file;
        float from;
        const char* says;
    };
    const Case cases[] = {
        {"an unknown extension", path("video.nothing"), 0.0f, "extension"},
        {"a directory that does not exist", path("missing/dir/video.mp4"), 0.0f, "cannot be written"},
        {"a range that ends before it starts", path("late.mp4"), 5.0f, "is not before the end"},
    };
    for (const Case& c : cases) {
        CommandLine o = options();
        o.renderFile = c.file;
        o.fromTime = c.from;
        // Captured anew for each case, so that a message from an earlier refusal cannot satisfy a
        // later one.
        testing::internal::CaptureStderr();
        const int status = renderVideo(o);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 1) << c.what;
        EXPECT_NE(err.find(c.says), std::string::npos) << c.what << ": " << err;
    }
}

} // namespace
} // namespace zf
