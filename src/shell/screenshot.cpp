#include "shell/screenshot.h"

#include <cstdio>

#include "bitmap/png_file.h"
#include "graph/blob_reader.h"
#include "playback/playback.h"
#include "render/gl.h"
#include "render/hidden_gl_context.h"
#include "platform/audio_stream.h"
#include "shell/startup.h"

namespace zf {

namespace {

int fail(const std::string& message)
{
    std::fprintf(stderr, "zentrofalk: %s\n", message.c_str());
    return 1;
}

} // namespace

int takeScreenshot(const CommandLine& options)
{
    DemoSettings settings = presetSettings(options);
    try {
        const std::vector<std::uint8_t> blob = projectBlob(options);
        std::unique_ptr<AudioStream> music =
            AudioStream::open(findMusicFile(options.musicFile.empty() ? "zu_lamo.mp3" : options.musicFile),
                              AudioStream::Clock::Virtual);
        const HiddenGlContext gl;
        GLint units = 0;
        glGetIntegerv(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS, &units);
        settings.vertexTextures = units > 0;
        if (!settings.vertexTextures)
            return fail(noVertexTexturesMessage);

        PixelImage frame;
        {
            Playback playback(blob, settings);
            // Every callback up to the time runs, the last one leaving the newest samples.
            playback.attachMusic(*music);
            frame = playback.renderFrameAt(*music, *options.screenshotTime, {settings.width, settings.height});
        }
        writePng(frame, options.screenshotFile);
    } catch (const BlobError& e) {
        return fail(std::string(options.projectFile.empty() ? "the built-in project" : options.projectFile) + ": " +
                    e.what());
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    return 0;
}

} // namespace zf
