#include "shell/offscreen_run.h"

#include <cstdio>

#include "graph/blob_reader.h"
#include "platform/audio_stream.h"
#include "render/gl.h"
#include "render/hidden_gl_context.h"
#include "shell/error_message.h"
#include "shell/startup.h"

namespace zf {

namespace {

int fail(const std::string& message)
{
    printError(message);
    return 1;
}

} // namespace

int runOffscreen(const CommandLine& options, DemoSettings settings, const OffscreenWork& work)
{
    try {
        const std::vector<std::uint8_t> blob = projectBlob(options);
        const std::unique_ptr<AudioStream> music =
            AudioStream::open(findMusicFile(options.musicFile.empty() ? "zu_lamo.mp3" : options.musicFile),
                              AudioStream::Clock::Virtual);
        const HiddenGlContext gl;
        GLint units = 0;
        glGetIntegerv(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS, &units);
        settings.vertexTextures = units > 0;
        if (!settings.vertexTextures)
            return fail(noVertexTexturesMessage);
        work(blob, *music, settings);
    } catch (const BlobError& e) {
        return fail(std::string(options.projectFile.empty() ? "the built-in project" : options.projectFile) + ": " +
                    e.what());
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    return 0;
}

} // namespace zf
