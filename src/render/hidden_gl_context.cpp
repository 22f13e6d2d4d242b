/*
 * Opens SDL video, a hidden 16 x 16 window and a GL context in it, checks that this GL has what
 * the render code needs, and then makes a RenderContext current on top. A step that fails undoes
 * the ones before it and throws GlContextError, and the destructor takes the whole stack down
 * again.
 */
#include "render/hidden_gl_context.h"

#include <cstdlib>

#include <SDL.h>

#include "render/gl.h"
#include "render/gl_debug.h"
#include "render/gl_extensions.h"

namespace zf {

void setContextAttributes(int samples)
{
    // Attributes persist in SDL between calls, so without the reset a debug flag from an earlier
    // window would carry over to this one.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
    if (glDebugOn())
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_DEBUG_FLAG);
}

HiddenGlContext::HiddenGlContext()
{
    // Without a display SDL would try Wayland first, whose library complains on stderr about
    // XDG_RUNTIME_DIR before SDL moves on to drawing off-screen; go there at once.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw GlContextError(std::string("no display to open an OpenGL context on (") + SDL_GetError() +
                             "); run under xvfb-run, as make test does");
    setContextAttributes(0);
    window_ = SDL_CreateWindow("zentrofalk", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 16, 16,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window_) {
        // The text is copied before the clean-up, because later SDL calls may replace SDL's error
        // string. Clean-up is done by hand here since the destructor does not run for a
        // constructor that throws.
        const std::string error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw GlContextError("cannot open a window for OpenGL: " + error);
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        const std::string error = SDL_GetError();
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw GlContextError("cannot create an OpenGL context: " + error);
    }
    const std::string missing = missingGlRequirements();
    if (!missing.empty()) {
        // A unit count of 1 keeps the vertex texture message out, so the text is about `missing`
        // alone.
        const std::string message = glRequirementsProblem(missing, 1);
        SDL_GL_DeleteContext(context_);
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw GlContextError(message);
    }
    // Made only after the last check that can throw for a lacking GL, with the new GL context
    // current.
    render_ = std::make_unique<RenderContext>();
    current_.emplace(*render_);
}

HiddenGlContext::~HiddenGlContext()
{
    // The render context deletes its objects while the GL context is still current.
    render_.reset();
    current_.reset(); // the context current before this one is again
    // The GL context goes before its window, and the window before the video subsystem.
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::string HiddenGlContext::renderer() const
{
    // glGetString gives null when it fails, and a std::string must not be built from null.
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "this driver";
}

} // namespace zf
