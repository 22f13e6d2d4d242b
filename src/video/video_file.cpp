/*
 * Encodes RGBA frames and 16-bit stereo sound through FFmpeg into one container file. The
 * constructor sets up the container, the encoders with their streams, the output file and the
 * header, in that order. Each writeFrame() then brings the sound up to the picture's end, converts
 * the picture and sends it, and drain() moves finished packets from an encoder to the muxer.
 * finish() empties both encoders before it writes the trailer. All of it shares one State, whose
 * check() turns FFmpeg's negative results into a VideoError that starts with the path.
 */
#include "video/video_file.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace zf {

namespace {

std::string describe(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

// Closes the output file before freeing the context that points to it. Formats flagged
// AVFMT_NOFILE do without a file opened here, so there is none to close.
struct FormatDeleter {
    void operator()(AVFormatContext* f) const
    {
        if (f && f->pb && !(f->oformat->flags & AVFMT_NOFILE))
            avio_closep(&f->pb);
        avformat_free_context(f);
    }
};
// FFmpeg's free functions take the address of a pointer and null it. Here and in the two deleters
// below that is only the parameter's copy, which is enough because unique_ptr is done with its
// own.
struct CodecDeleter {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameDeleter {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketDeleter {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct ScaleDeleter {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};

} // namespace

// Members are destroyed in reverse order, so the encoders, frames and packet go before the format
// context declared ahead of them.
struct VideoFile::State {
    std::string path;
    VideoSettings settings;
    // A copy of the samples, so the caller's buffer need not outlive the constructor.
    // settings.audio still views the caller's memory, so read this one instead.
    std::vector<std::int16_t> audio;
    std::unique_ptr<AVFormatContext, FormatDeleter> format;
    std::unique_ptr<AVCodecContext, CodecDeleter> video, sound;
    // Both streams belong to the format context and are not freed separately. soundStream stays
    // null without sound.
    AVStream* videoStream = nullptr;
    AVStream* soundStream = nullptr;
    std::unique_ptr<AVFrame, FrameDeleter> picture, soundFrame;
    std::unique_ptr<AVPacket, PacketDeleter> packet;
    std::unique_ptr<SwsContext, ScaleDeleter> scale;
    // Pictures handed over so far, and so also the next picture's timestamp.
    long frames = 0;
    // Counted in samples per channel, not in encoder frames or single values. It doubles as the
    // next sound timestamp.
    std::int64_t soundFramesWritten = 0;
    bool finished = false;

    [[noreturn]] void fail(const std::string& what) const { throw VideoError(path + ": " + what); }

    void check(int result, const char* what) const
    {
        if (result < 0)
            fail(std::string(what) + ": " + describe(result));
    }

    // Returns the context still unopened, because the caller has to fill in its fields before
    // avcodec_open2. The new stream comes back through the reference.
    std::unique_ptr<AVCodecContext, CodecDeleter> openEncoder(AVCodecID id, const char* name, AVStream*& stream)
    {
        const AVCodec* codec = avcodec_find_encoder(id);
        if (!codec)
            fail(std::string("this FFmpeg has no ") + name + " encoder");
        stream = avformat_new_stream(format.get(), nullptr);
        std::unique_ptr<AVCodecContext, CodecDeleter> context(avcodec_alloc_context3(codec));
        if (!stream || !context)
            fail("out of memory");
        return context;
    }

    void openVideo()
    {
        video = openEncoder(AV_CODEC_ID_H264, "H.264", videoStream);
        AVCodecContext& c = *video;
        // yuv420p stores colour at half the width and height, so both sides must be even. Clearing
        // the lowest bit turns 1281 into 1280 and leaves 720 alone.
        c.width = std::max(2, settings.size.x & ~1);
        c.height = std::max(2, settings.size.y & ~1);
        // One tick is one picture, so timestamps are plain frame numbers.
        c.time_base = {1, settings.fps};
        c.framerate = {settings.fps, 1};
        c.pix_fmt = AV_PIX_FMT_YUV420P;
        // At most two seconds between key frames: 120 pictures at 60 fps.
        c.gop_size = settings.fps * 2;
        // Closed groups of pictures, the first starting at the first frame: a file rendered in
        // pieces joins without re-encoding, no piece referring to another's pictures.
        c.flags |= AV_CODEC_FLAG_CLOSED_GOP;
        // Containers such as MP4 keep the codec's setup data in their own header instead of in the
        // stream. The encoder must know this before it is opened.
        if (format->oformat->flags & AVFMT_GLOBALHEADER)
            c.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        av_opt_set_int(c.priv_data, "crf", settings.crf, 0);
        av_opt_set(c.priv_data, "preset", "veryfast", 0);
        check(avcodec_open2(&c, c.codec, nullptr), "cannot open the H.264 encoder");
        // Copied only after opening, since that is when the encoder fills in its setup data.
        check(avcodec_parameters_from_context(videoStream->codecpar, &c), "cannot describe the video stream");
        videoStream->time_base = c.time_base;

        picture.reset(av_frame_alloc());
        picture->format = c.pix_fmt;
        picture->width = c.width;
        picture->height = c.height;
        check(av_frame_get_buffer(picture.get(), 0), "cannot allocate a frame");
        // The source keeps the full size handed in, so an odd side is scaled down by one pixel,
        // not cropped.
        scale.reset(sws_getContext(settings.size.x, settings.size.y, AV_PIX_FMT_RGBA, c.width, c.height, c.pix_fmt,
                                   SWS_BILINEAR, nullptr, nullptr, nullptr));
        if (!scale)
            fail("cannot convert RGBA to yuv420p");
    }

    void openSound()
    {
        sound = openEncoder(AV_CODEC_ID_AAC, "AAC", soundStream);
        AVCodecContext& c = *sound;
        c.sample_fmt = AV_SAMPLE_FMT_FLTP;
        c.sample_rate = settings.audioRate;
        av_channel_layout_default(&c.ch_layout, 2);
        c.bit_rate = 192000;
        c.time_base = {1, settings.audioRate};
        if (format->oformat->flags & AVFMT_GLOBALHEADER)
            c.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        check(avcodec_open2(&c, c.codec, nullptr), "cannot open the AAC encoder");
        check(avcodec_parameters_from_context(soundStream->codecpar, &c), "cannot describe the audio stream");
        soundStream->time_base = c.time_base;

        soundFrame.reset(av_frame_alloc());
        soundFrame->format = c.sample_fmt;
        // A frame size of 0 means the encoder takes any length, and 1024 is used then.
        soundFrame->nb_samples = c.frame_size > 0 ? c.frame_size : 1024;
        soundFrame->sample_rate = c.sample_rate;
        check(av_channel_layout_copy(&soundFrame->ch_layout, &c.ch_layout), "cannot set the channel layout");
        check(av_frame_get_buffer(soundFrame.get(), 0), "cannot allocate a sound frame");
    }

    // Takes every packet the encoder has ready and writes it.
    void drain(AVCodecContext& codec, AVStream& stream)
    {
        for (;;) {
            const int result = avcodec_receive_packet(&codec, packet.get());
            // Neither result is a failure: EAGAIN means the encoder wants more input first, and
            // EOF that it has been flushed and is empty.
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
                return;
            check(result, "the encoder failed");
            // Every picture lasts one frame, the last one too: without a duration the muxer
            // ends the track where the last picture starts.
            if (codec.codec_type == AVMEDIA_TYPE_VIDEO && packet->duration == 0)
                packet->duration = 1;
            // The muxer may have replaced the stream's time base when the header was written. With
            // 1/60 in the encoder and 1/15360 in the stream, picture 3 becomes 768. The duration
            // is converted too, so it has to be set before this.
            av_packet_rescale_ts(packet.get(), codec.time_base, stream.time_base);
            packet->stream_index = stream.index;
            // The muxer takes over the packet's data and leaves the packet blank, so the same one
            // serves the next round.
            check(av_interleaved_write_frame(format.get(), packet.get()), "cannot write");
        }
    }

    // Sound frames up to `seconds` (whole encoder frames), 16-bit stereo to planar floats;
    // past the end of the audio handed in, silence.
    void writeSoundUntil(double seconds)
    {
        if (!sound)
            return;
        const std::int64_t wanted = static_cast<std::int64_t>(seconds * settings.audioRate);
        const int n = soundFrame->nb_samples;
        // Whole encoder frames overshoot the target, and later calls use up the surplus. At 44100
        // Hz, 60 fps and 1024 samples a frame, the first picture needs 735 and writes 1024, the
        // second needs 1470 and brings it to 2048, the third needs 2205 and brings it to 3072, and
        // the fourth needs 2940 and writes nothing.
        while (soundFramesWritten < wanted) {
            // The encoder may still hold the buffer sent last time. This gives the frame a fresh
            // one if so, and overwriting it would otherwise change sound already queued.
            check(av_frame_make_writable(soundFrame.get()), "cannot write a sound frame");
            auto* left = reinterpret_cast<float*>(soundFrame->data[0]);
            auto* right = reinterpret_cast<float*>(soundFrame->data[1]);
            for (int i = 0; i < n; ++i) {
                const std::size_t at = static_cast<std::size_t>(soundFramesWritten + i) * 2;
                // Dividing by 32768 maps 16-bit samples to -1 up to just under 1, so 16384 becomes
                // 0.5. A left sample without its right partner at the end counts as silence.
                left[i] = at + 1 < audio.size() ? audio[at] / 32768.0f : 0.0f;
                right[i] = at + 1 < audio.size() ? audio[at + 1] / 32768.0f : 0.0f;
            }
            soundFrame->pts = soundFramesWritten;
            soundFramesWritten += n;
            check(avcodec_send_frame(sound.get(), soundFrame.get()), "the AAC encoder refused a frame");
            drain(*sound, *soundStream);
        }
    }
};

namespace {

constexpr const char* unknownFormat = "the file name's extension names no video format FFmpeg knows (try .mp4 or .mkv)";

} // namespace

void checkVideoPath(const std::string& path)
{
    av_log_set_level(AV_LOG_QUIET);
    if (!av_guess_format(nullptr, path.c_str(), nullptr))
        throw VideoError(path + ": " + unknownFormat);
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare file name has an empty parent path, which stands for the current folder.
    const std::string where = folder.empty() ? "." : folder.string();
    std::error_code error;
    // With the error argument a failed lookup returns false instead of throwing another exception
    // type, so callers see only VideoError from this test.
    if (!std::filesystem::is_directory(where, error) || access(where.c_str(), W_OK) != 0)
        throw VideoError(path + ": cannot be written: " + where + " is no folder this program may write in");
}

VideoFile::VideoFile(const std::string& path, const VideoSettings& settings) : state_(std::make_unique<State>())
{
    State& s = *state_;
    // FFmpeg's own log lines are not for our users: its errors come back as results, said in
    // one line of ours.
    av_log_set_level(AV_LOG_QUIET);
    s.path = path;
    s.settings = settings;
    s.audio.assign(settings.audio.begin(), settings.audio.end());
    // Checked before any encoder is set up, because fps becomes a denominator in the time base.
    if (settings.size.x < 2 || settings.size.y < 2 || settings.fps < 1)
        s.fail("a video needs a size of at least 2 x 2 and at least 1 frame a second");
    AVFormatContext* format = nullptr;
    if (avformat_alloc_output_context2(&format, nullptr, nullptr, path.c_str()) < 0 || !format)
        s.fail(unknownFormat);
    s.format.reset(format);
    s.packet.reset(av_packet_alloc());
    s.openVideo();
    if (settings.withSound)
        s.openSound();
    if (!(format->oformat->flags & AVFMT_NOFILE)) {
        const int opened = avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE);
        if (opened < 0)
            s.fail("cannot be written: " + describe(opened));
    }
    // Must follow the creation of every stream, since the header describes them all.
    s.check(avformat_write_header(format, nullptr), "cannot start the file");
}

// Errors are swallowed here, so a caller who needs to know whether the file was completed has to
// call finish() itself. If the constructor throws, this does not run, and State's deleters do the
// releasing.
VideoFile::~VideoFile()
{
    try {
        finish();
    } catch (const VideoError&) {
        // Nothing more can be done about a file that cannot be finished while unwinding.
    }
}

void VideoFile::writeFrame(const PixelImage& frame)
{
    State& s = *state_;
    if (s.finished)
        s.fail("frames after the end");
    // The scaler was set up for exactly this size and would read the wrong rows and bounds from
    // another.
    if (frame.size() != s.settings.size)
        s.fail("a frame of another size than the video");
    // The sound up to the end of this frame first, so the file interleaves them.
    s.writeSoundUntil(static_cast<double>(s.frames + 1) / s.settings.fps);
    s.check(av_frame_make_writable(s.picture.get()), "cannot write a frame");
    const std::uint8_t* source[1] = {reinterpret_cast<const std::uint8_t*>(frame.pixels())};
    const int stride[1] = {frame.width() * 4};
    sws_scale(s.scale.get(), source, stride, 0, frame.height(), s.picture->data, s.picture->linesize);
    s.picture->pts = s.frames++;
    // The encoder may hold pictures back to reorder them, so the drain after this can write none
    // or several.
    s.check(avcodec_send_frame(s.video.get(), s.picture.get()), "the H.264 encoder refused a frame");
    s.drain(*s.video, *s.videoStream);
}

void VideoFile::finish()
{
    State& s = *state_;
    if (s.finished)
        return;
    // Set before the work, so that when a step below throws, the destructor's call returns at once
    // instead of flushing a second time.
    s.finished = true;
    // The sound for the pictures written: a video stopped early ends with its pictures.
    s.writeSoundUntil(static_cast<double>(s.frames) / s.settings.fps);
    if (s.sound) {
        // A null frame tells the encoder that no more input follows. The drain then runs until EOF
        // and collects what was held back, which must reach the muxer before the trailer.
        s.check(avcodec_send_frame(s.sound.get(), nullptr), "cannot flush the AAC encoder");
        s.drain(*s.sound, *s.soundStream);
    }
    s.check(avcodec_send_frame(s.video.get(), nullptr), "cannot flush the H.264 encoder");
    s.drain(*s.video, *s.videoStream);
    s.check(av_write_trailer(s.format.get()), "cannot finish the file");
}

long VideoFile::framesWritten() const { return state_->frames; }

} // namespace zf
