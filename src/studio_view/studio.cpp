#include "studio_view/studio.h"

#include <backends/imgui_impl_opengl2.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "bitmap/png_file.h"
#include "platform/audio_stream.h"
#include "platform/demo_window.h"
#include "playback/demo_run.h"
#include "playback/frame_clock.h"
#include "render/frame.h"
#include "shell/error_message.h"
#include "shell/interrupt_guard.h"
#include "shell/startup.h"
#include "studio/edit_session.h"
#include "studio/music_overview.h"
#include "studio_view/curve_view_panel.h"
#include "studio_view/event_pointer.h"
#include "studio_view/graph_panel.h"
#include "studio_view/inspector_panel.h"
#include "studio_view/panel_drawing.h"
#include "studio_view/panel_layout.h"
#include "studio_view/picture_panel.h"
#include "studio_view/quit_question.h"
#include "studio_view/session_replay.h"
#include "studio_view/status_line.h"
#include "studio_view/studio_keys.h"
#include "studio_view/timeline_panel.h"

namespace zf {

namespace {

using Clock = std::chrono::steady_clock;

// Dear ImGui drawing over the run's window, from start to teardown.
class OverlayContext {
public:
    explicit OverlayContext(DemoWindow& window)
    {
        IMGUI_CHECKVERSION();
        ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr;
        ImGui_ImplSDL2_InitForOpenGL(window.sdlWindow(), window.glContext());
        ImGui_ImplOpenGL2_Init();
    }
    ~OverlayContext()
    {
        ImGui_ImplOpenGL2_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
    }
    OverlayContext(const OverlayContext&) = delete;
    OverlayContext& operator=(const OverlayContext&) = delete;
};

// A stretch of the frame timed with the GL work it causes (the studio's panels, the copy of the
// picture), so that a software rasterizer's share is counted where it is spent.
class PanelTimer {
public:
    void start()
    {
        glFinish();
        started_ = Clock::now();
    }
    double stopMs()
    {
        glFinish();
        return std::chrono::duration<double, std::milli>(Clock::now() - started_).count();
    }

private:
    Clock::time_point started_;
};

} // namespace

// Everything the studio shows, and what it keeps between frames to show it.
class StudioPanels {
public:
    StudioPanels(DemoWindow& window, Vector2i demoSize, const std::string& inputScript)
        : imgui(window), picture(demoSize), inspector(places, curves)
    {
        if (!inputScript.empty())
            replay.emplace(inputScript, window.sdlWindow());
    }

    const OverlayContext imgui;
    StudioPlaces places;
    std::optional<StudioReplay> replay;
    PicturePanel picture;
    CurveViewPanel curves;
    InspectorPanel inspector;
    TimelinePanel timeline;
    GraphPanel graph;
    std::optional<MusicOverview> music; // made at the first frame, once
    StatusLine status;
    QuitQuestion quit;
    StudioKeys keys;
    EventPointer pointer;
    PanelLayer layer;
    PanelTimer panelTimer, copyTimer;
    double fps = 0;
    int diskReads = 0;
    // Every frame's, for the report after a replayed session (kept only then).
    std::vector<double> panelMs, copyMs;

    // How much of the window's bottom the timeline and the status line take as they open.
    float bottomHeight(const EditSession& session) const
    {
        const doc::Document* document = session.document();
        return statusLineHeight + (document ? TimelinePanel::openingHeight(document->timeline.size()) : 0);
    }
};

Studio::Studio(DemoWindow& window, EditSession& session, Vector2i demoSize, const std::string& inputScript)
    : window_(window), session_(session), panels_(std::make_unique<StudioPanels>(window, demoSize, inputScript))
{
    SDL_SetWindowResizable(window_.sdlWindow(), SDL_TRUE);
    window_.setQuitGuard([this](const SDL_Event& event) { return panels_->quit.allows(event, session_); });
    window_.setEventHandler([this](const SDL_Event& event) { takeEvent(event); });
    setInitialFrameState();
}

Studio::~Studio()
{
    window_.setEventHandler({});
    window_.setQuitGuard({});
}

// Input: the pointer for the panels; the edit keys (Ctrl-S, Ctrl-Z) straight to the session, so
// that none is lost in a slow frame; the rest to Dear ImGui, and to the clock when no panel
// wants the keyboard.
void Studio::takeEvent(const SDL_Event& event)
{
    StudioPanels& p = *panels_;
    // A replayed session is the script's alone: another window on the display taking the
    // focus or the pointer (a test beside it) must not close its menus or move its pointer.
    if (p.replay && event.type == SDL_WINDOWEVENT &&
        (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST || event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
         event.window.event == SDL_WINDOWEVENT_ENTER || event.window.event == SDL_WINDOWEVENT_LEAVE))
        return;

    p.pointer.take(event);
    if (session_.editsSource() && event.type == SDL_KEYDOWN && !ImGui::GetIO().WantTextInput &&
        InspectorPanel::takeKey(session_, event.key.keysym.sym, (event.key.keysym.mod & KMOD_CTRL) != 0,
                                (event.key.keysym.mod & KMOD_SHIFT) != 0))
        return;
    if (session_.editsSource() && event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F3) {
        p.graph.toggle();
        return;
    }
    ImGui_ImplSDL2_ProcessEvent(&event);
    if (event.type == SDL_KEYDOWN && !ImGui::GetIO().WantCaptureKeyboard)
        p.keys.press(event.key.keysym, session_);
}

void Studio::run()
{
    const InterruptGuard interrupts;
    Clock::time_point last = Clock::now();
    while (window_.pumpMessages() && !InterruptGuard::requested()) {
        const Clock::time_point now = Clock::now();
        const double seconds = std::chrono::duration<double>(now - last).count();
        last = now;
        if (!frame(seconds))
            break;
    }
    session_.endSession(panels_->quit.discarded());
    const StudioPanels& p = *panels_;
    if (p.replay && !p.panelMs.empty()) {
        std::vector<double> panelMs = p.panelMs, copyMs = p.copyMs;
        std::sort(panelMs.begin(), panelMs.end());
        std::sort(copyMs.begin(), copyMs.end());
        std::printf("panels: median %.2f ms, 90th percentile %.2f ms over %zu frames; the picture's copy into the "
                    "window: median %.2f ms\n",
                    panelMs[panelMs.size() / 2], panelMs[panelMs.size() * 9 / 10], panelMs.size(),
                    copyMs[copyMs.size() / 2]);
    }
}

bool Studio::frame(double seconds)
{
    StudioPanels& p = *panels_;
    p.fps = 0.9 * p.fps + 0.1 * (seconds > 0 ? 1 / seconds : 0);
    DemoRun& run = session_.run();

    // The model. A reload of the project on the way may leave GL state behind it.
    session_.advance(seconds);
    setInitialFrameState();
    if (session_.diskReads() != p.diskReads) {
        p.diskReads = session_.diskReads();
        p.inspector.reloaded();
        p.curves.close();
        p.graph.reloaded();
    }
    if (!p.music && run.music())
        p.music = musicOverview(run.music()->pcm(), run.music()->sampleRate(), 0.05, 16);

    // The picture, drawn off-screen before the panels so that their cost is their own. Paused
    // at the very end, the last frame stays on the screen.
    const float t = run.frameAt(session_.clock().time()).value_or(frameTime(run.endMilliseconds()));
    p.picture.drawFrame(*run.project().context, t);
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window_.sdlWindow(), &width, &height);
    glViewport(0, 0, width, height);
    glClearColor(0.04f, 0.04f, 0.05f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    setInitialFrameState();

    // The panels.
    p.panelTimer.start();
    ImGui_ImplOpenGL2_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    p.pointer.apply(ImGui::GetIO());
    ImGui::NewFrame();
    p.quit.closePopupsEscaped();
    p.places.clear();
    const bool edits = session_.editsSource();
    if (const std::optional<Vector2i> pixel =
            p.picture.drawWindow({width, height}, p.bottomHeight(session_), edits ? inspectorWidth : 0, p.places);
        pixel && edits)
        session_.picked(p.picture.pickClip(*run.project().context, t, *pixel));
    p.status.draw(session_, p.fps);
    p.keys.drawHelp();
    if (edits && p.quit.draw(session_, p.places))
        window_.quitNow();
    if (edits) {
        if (session_.document() && run.tempoMap()) {
            p.timeline.draw(session_, *run.tempoMap(), p.music ? &*p.music : nullptr, p.places);
            p.curves.draw(session_, *run.tempoMap(), p.places);
            p.graph.draw(session_, p.places);
        }
        p.inspector.draw(session_, ImGui::GetIO().DisplaySize.y - p.bottomHeight(session_));
    }
    ImGui::Render();
    panelsPlaced();

    // The picture into the window, the panels over it.
    p.copyTimer.start();
    p.picture.copyToWindow(height);
    const double copyMs = p.copyTimer.stopMs();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    p.layer.render(*ImGui::GetDrawData(), {width, height});
    glPopAttrib();
    const double panelMs = p.panelTimer.stopMs() - copyMs;
    p.status.record(seconds * 1000, panelMs);
    if (p.replay) {
        p.panelMs.push_back(panelMs);
        p.copyMs.push_back(copyMs);
    }
    window_.present();

    return !p.replay || p.replay->afterFrame(p.places, [&](const std::string& file) {
        writePng(p.picture.grab(), file);
        std::printf("grab %s at %.3f s %dx%d\n", file.c_str(), static_cast<double>(t), p.picture.size().x,
                    p.picture.size().y);
        std::fflush(stdout);
    });
}

int runStudio(const CommandLine& options)
{
    DemoSettings settings = presetSettings(options);
    settings.fullScreen = false;
    settings.width = options.width.value_or(1280);
    settings.height = options.height.value_or(720);

    try {
        std::optional<LiveProject> live;
        ProjectFile project;
        if (!options.projectFile.empty()) {
            live.emplace(options.projectFile);
            std::optional<ProjectFile> first = live->poll();
            if (!first)
                throw RunError(live->error());
            project = std::move(*first);
        } else {
            project = projectFileFor(options);
        }
        RunInputs inputs = openRunInputs(std::move(project), options.musicFile, AudioStream::Clock::Device);
        DemoWindow window(settings, false);
        {
            DemoRun run(std::move(inputs), settings);
            EditSession session(run, std::move(live), options.sync);
            if (options.osc)
                session.listenOsc(*options.osc);
            if (options.midi) {
                session.listenMidi(*options.midi);
                // Without a MIDI system the studio runs on, and says so once.
                if (!session.midi())
                    std::fprintf(stderr, "zentrofalk: %s\n", session.message().c_str());
            }
            Studio(window, session, {settings.width, settings.height}, options.inputScript).run();
            run.music()->stop();
        }
    } catch (const std::exception& e) {
        printError(e.what());
        return 1;
    }
    return 0;
}

} // namespace zf
