/*
 * Opens the demo's window with an OpenGL context, then handles its events and buffer swaps. The
 * constructor starts SDL video, tries sample counts from high to low until a context is created,
 * and makes a RenderContext current for it; the destructor takes these down in reverse. A quit
 * request, once set, stays set.
 */
#include "platform/demo_window.h"

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "render/gl.h"
#include "render/hidden_gl_context.h"

namespace zf {

void initVisibleVideo()
{
    const bool chosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
    const bool desktop = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    if (!chosen && !desktop)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "kmsdrm");
    const std::string noDisplay =
        "no display to show the demo on (DISPLAY is not set); --screenshot, --render and --timedemo draw without one";
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw WindowError(desktop || chosen ? std::string("cannot open a window: ") + SDL_GetError() : noDisplay);
    // SDL can succeed with a driver that shows nothing, so the name is checked, unless the user
    // chose the driver. The string is a copy, made before the subsystem shuts down.
    const std::string driver = SDL_GetCurrentVideoDriver();
    if (!chosen && (driver == "offscreen" || driver == "dummy")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw WindowError(noDisplay);
    }
}

DemoWindow::DemoWindow(const DemoSettings& settings, bool multisampled)
{
    initVisibleVideo();
    const Uint32 flags = SDL_WINDOW_OPENGL | (settings.fullScreen ? Uint32{SDL_WINDOW_FULLSCREEN} : Uint32{0});
    // The sample count is the driver's best, whatever the dialog's Sampling says (that one
    // only reaches the project).
    for (int samples : {4, 2, 0}) {
        if (!multisampled && samples > 0)
            continue;
        // Must come before the window is created, since SDL picks the window's pixel format from
        // these attributes; for the same reason each sample count gets a new window.
        setContextAttributes(samples);
        window_ = SDL_CreateWindow(windowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                                   settings.height, flags);
        if (!window_)
            continue;
        if (settings.fullScreen) {
            SDL_DisplayMode mode{SDL_PIXELFORMAT_RGB888, settings.width, settings.height, 0, nullptr};
            SDL_SetWindowDisplayMode(window_, &mode);
        }
        context_ = SDL_GL_CreateContext(window_);
        if (context_) {
            samples_ = samples;
            break;
        }
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    // Also reached when no window could be created; the message then tells of the last failure.
    if (!context_)
        throw WindowError(std::string("cannot create an OpenGL context: ") + SDL_GetError());
    SDL_ShowCursor(settings.fullScreen ? SDL_DISABLE : SDL_ENABLE);
    SDL_GL_SetSwapInterval(0);
    render_ = std::make_unique<RenderContext>();
    current_.emplace(*render_);
}

DemoWindow::~DemoWindow()
{
    render_.reset(); // while its GL context is still current
    current_.reset(); // the context current before this one is again
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_ShowCursor(SDL_ENABLE);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool DemoWindow::pumpMessages()
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // Without a guard, Escape or a close quits. The event still goes on to the handler below,
        // and the rest of the queue is handled before the caller gets false.
        if ((event.type == SDL_QUIT || (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE)) &&
            (!allowQuit_ || allowQuit_(event)))
            quitRequested_ = true;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            glViewport(0, 0, event.window.data1, event.window.data2);
        if (onEvent_)
            onEvent_(event);
    }
    return !quitRequested_;
}

void DemoWindow::present() { SDL_GL_SwapWindow(window_); }

// Acts on the GL context current on the calling thread.
void DemoWindow::setVsync(bool on) { SDL_GL_SetSwapInterval(on ? 1 : 0); }


} // namespace zf
