#include "shell/dev_player.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl2.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <imgui_internal.h> // ClosePopupsOverWindow

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "bitmap/png_file.h"
#include "graph/printable_text.h"
#include "platform/audio_stream.h"
#include "platform/demo_window.h"
#include "playback/demo_run.h"
#include "playback/frame_clock.h"
#include "playback/live_project.h"
#include "playback/sync_link.h"
#include "playback/time_control.h"
#include "render/frame.h"
#include "shell/error_message.h"
#include "shell/interrupt_guard.h"
#include "shell/startup.h"
#include "shell/studio_drawing.h"
#include "shell/studio_input.h"
#include "shell/studio_inspector.h"
#include "shell/studio_layout.h"
#include "shell/studio_picture.h"
#include "shell/studio_replay.h"

namespace zf {

namespace {

using Clock = std::chrono::steady_clock;

constexpr double reloadEverySeconds = 0.25;

// What the keys do, when the overlay does not want them.
struct Keys {
    TimeControl& control;
    bool jumped = false; // the time moved other than by playing: the music must follow
    bool help = false;   // F1: every shortcut

    void press(const SDL_Keysym& key)
    {
        const bool shift = (key.mod & KMOD_SHIFT) != 0;
        switch (key.sym) {
        case SDLK_SPACE: control.togglePause(); break;
        case SDLK_LEFT: control.seek(shift ? -10 : -1); break;
        case SDLK_RIGHT: control.seek(shift ? 10 : 1); break;
        case SDLK_PAGEUP: control.previousSection(); break;
        case SDLK_PAGEDOWN: control.nextSection(); break;
        case SDLK_HOME: control.home(); break;
        case SDLK_l: control.markLoop(); return;
        case SDLK_F1: help = !help; return;
        case SDLK_MINUS: case SDLK_KP_MINUS: control.slower(); break;
        case SDLK_EQUALS: case SDLK_PLUS: case SDLK_KP_PLUS: control.faster(); break;
        default: return;
        }
        jumped = true;
    }
};

// The music plays along at normal speed, from where the time is; otherwise it is silent.
void followWithMusic(AudioStream& music, TimeControl& control, bool jumped)
{
    const bool audible = control.playing() && control.speed() == 1.0;
    if (!audible) {
        if (music.isActive())
            music.stop();
        return;
    }
    if (!music.isActive() || jumped) {
        music.setPosition(music.secondsToBytes(control.time()));
        if (!music.isActive())
            music.play();
        return;
    }
    // Playing along: the sound is the clock, so the picture stays in step with it.
    control.seekTo(music.bytesToSeconds(music.position()));
}

// The status line along the bottom: where the time is, the frame times, what the panels cost,
// and the errors of the last compile.
struct StatusLine {
    std::array<float, 120> frameTimes{};
    std::array<float, 120> panelTimes{};
    std::size_t next = 0;
    std::size_t frames = 0;
    std::string reloadError;
    // What the line shows of the numbers that change every frame, ten times a second: the
    // line is drawn again only when what it shows changes.
    static constexpr double refreshSeconds = 0.1;
    double shownAt = -1;
    std::string shownTime;
    std::array<float, 120> shownFrames{};
    float shownPanels = 0;

    void record(double frameMs, double panelMs)
    {
        frameTimes[next] = static_cast<float>(frameMs);
        panelTimes[next] = static_cast<float>(panelMs);
        next = (next + 1) % frameTimes.size();
        ++frames;
    }
    // The median of the panels' last frames, in milliseconds.
    float panelMedian() const
    {
        std::array<float, 120> sorted = panelTimes;
        const std::size_t n = std::min(frames, sorted.size());
        std::sort(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(n));
        return n ? sorted[n / 2] : 0;
    }

    void draw(const TimeControl& c, const DemoRun::Moment& now, double fps, const std::string& compileError,
              const std::string& syncStatus)
    {
        const ImVec2 display = ImGui::GetIO().DisplaySize;
        ImGui::SetNextWindowPos(ImVec2(0, display.y - statusLineHeight));
        ImGui::SetNextWindowSize(ImVec2(display.x, statusLineHeight));
        beginClearedPanel("status",
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                         ImGuiWindowFlags_NoBringToFrontOnFocus);
        if (ImGui::GetTime() - shownAt >= refreshSeconds) {
            shownAt = ImGui::GetTime();
            char text[160];
            std::snprintf(text, sizeof text, "%7.2f s  bar %-5s %-10s %s %.2gx  %5.1f fps", c.time(), now.barBeat.c_str(),
                          now.section.c_str(), c.playing() ? "playing" : "paused ", c.speed(), fps);
            shownTime = text;
            // Oldest first.
            for (std::size_t i = 0; i < frameTimes.size(); ++i)
                shownFrames[i] = frameTimes[(next + i) % frameTimes.size()];
            shownPanels = panelMedian();
        }
        ImGui::TextUnformatted(shownTime.c_str());
        ImGui::SameLine();
        ImGui::PlotLines("##ms", shownFrames.data(), static_cast<int>(shownFrames.size()), 0, nullptr, 0, 50, ImVec2(120, 16));
        if (ImGui::IsItemHovered())
            ImGui::SetTooltip("frame times of the last two seconds, 0 to 50 ms");
        ImGui::SameLine();
        ImGui::Text("panels %.2f ms", static_cast<double>(shownPanels));
        if (c.loopIn()) {
            ImGui::SameLine();
            if (c.loopOut())
                ImGui::Text("loop %.2f .. %.2f", *c.loopIn(), *c.loopOut());
            else
                ImGui::Text("loop %.2f ..", *c.loopIn());
        }
        if (!syncStatus.empty()) {
            ImGui::SameLine();
            ImGui::TextUnformatted(syncStatus.c_str());
        }
        const std::string& error = !compileError.empty() ? compileError : reloadError;
        if (!error.empty()) {
            // The first line here, all of it when pointed at.
            const std::string text = printableText(error);
            ImGui::SameLine();
            ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(255, 110, 90, 255));
            ImGui::TextUnformatted(text.substr(0, text.find('\n')).c_str());
            ImGui::PopStyleColor();
            if (ImGui::IsItemHovered())
                ImGui::SetTooltip("%s", text.c_str());
        } else if (now.clips.size()) {
            ImGui::SameLine();
            std::string clips = "playing:";
            for (const DemoRun::ClipShown& clip : now.clips)
                clips += " " + clip.className;
            ImGui::TextDisabled("%s", clips.c_str());
        }
        ImGui::End();
    }
};


// Escape or a close of the window with unsaved edits asks first: save and quit, quit without
// saving, or stay. Escape while a widget has the keyboard (a colour picker, a text box) only
// closes that widget; a second Escape while the question is up discards and quits.
class QuitQuestion {
public:
    // For DemoWindow::setQuitGuard.
    bool allows(const SDL_Event& event, const StudioInspector* inspector)
    {
        const bool escape = event.type == SDL_KEYDOWN;
        if (asked_) {
            discarded_ = escape;
            return escape;
        }
        if (escape && ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId)) {
            closePopups_ = true;
            return false;
        }
        if (escape && ImGui::GetIO().WantCaptureKeyboard)
            return false; // a text box closes itself on Escape
        if (!inspector || !inspector->hasUnsavedEdits())
            return true;
        asked_ = true;
        return false;
    }

    // Answers whether to quit now.
    bool draw(StudioInspector& inspector, DemoRun& run, LiveProject& live, StudioPlaces& places)
    {
        if (!asked_)
            return false;
        bool quit = false;
        const ImVec2 display = ImGui::GetIO().DisplaySize;
        ImGui::SetNextWindowPos(ImVec2(display.x / 2, display.y / 2), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
        ImGui::Begin("quit?", nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse);
        ImGui::TextUnformatted("There are unsaved edits.");
        if (ImGui::Button("save and quit")) {
            quit = inspector.save(run, live);
            asked_ = quit; // a save that could not write everything keeps the studio open
        }
        places.markItem("quit:save");
        ImGui::SameLine();
        if (ImGui::Button("quit without saving"))
            quit = discarded_ = true;
        places.markItem("quit:discard");
        ImGui::SameLine();
        if (ImGui::Button("stay"))
            asked_ = false;
        places.markItem("quit:stay");
        ImGui::TextDisabled("%s", "Esc again: quit without saving");
        ImGui::End();
        return quit;
    }

    // Whether the user chose to quit without saving.
    bool discarded() const { return discarded_; }

    // Closes the pickers and menus an Escape was meant for: without keyboard navigation, which
    // would take the studio's own keys, Dear ImGui leaves them open. Call within a frame.
    void closePopupsEscaped()
    {
        if (std::exchange(closePopups_, false))
            ImGui::ClosePopupsOverWindow(nullptr, false);
    }

private:
    bool asked_ = false;
    bool closePopups_ = false;
    bool discarded_ = false;
};

// F1: every key and what the mouse does in the studio's panels.
void drawShortcuts(bool& open)
{
    static constexpr const char* lines[][2] = {
        {"Space", "play / pause"},
        {"Left / Right", "seek 1 s (Shift: 10 s)"},
        {"PgUp / PgDn", "previous / next section"},
        {"Home", "back to the start"},
        {"L", "loop: mark in, mark out, off"},
        {"- / +", "half / double speed (the music plays at 1x only)"},
        {"Ctrl-S", "save the inspector's and timeline's edits"},
        {"Ctrl-Z / Ctrl-Shift-Z", "undo / redo an edit"},
        {"ruler: click", "seek (tracks, music: click or drag)"},
        {"ruler: drag", "set the loop, snapping to beats (Alt: free)"},
        {"ruler: right click", "no loop"},
        {"wheel (Shift)", "zoom the timeline about the pointer (scroll)"},
        {"clip: drag body / end", "move / resize, snapping to beats (Alt: free)"},
        {"Ctrl-click in the picture", "select the root of the clip that drew the pixel"},
        {"curve view: drag a key", "move it, snapping to beats (Alt: free)"},
        {"curve view: double click", "add a key there"},
        {"curve view: Delete", "remove the selected key"},
        {"curve view: right click", "a key's interpolation and shape"},
        {"F1", "this list"},
        {"Esc", "close a picker or a text box; else quit (asked first with unsaved edits; again: discard)"},
    };
    if (!open)
        return;
    ImGui::SetNextWindowPos(ImVec2(8, 240), ImGuiCond_FirstUseEver);
    ImGui::Begin("keys", &open, ImGuiWindowFlags_AlwaysAutoResize);
    for (const auto& line : lines) {
        ImGui::TextUnformatted(line[0]);
        ImGui::SameLine(190);
        ImGui::TextDisabled("%s", line[1]);
    }
    ImGui::End();
}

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

// A new version of the live project, when there is one: the run plays it from now on, or
// goes on with the one it has and says why.
// Answers whether the run plays a new version.
bool reloadIfChanged(LiveProject& live, DemoRun& run, StatusLine& status)
{
    std::optional<ProjectFile> next = live.poll();
    if (!next)
        return false;
    bool reloaded = false;
    try {
        run.reload(*next);
        status.reloadError.clear();
        reloaded = true;
    } catch (const RunError& e) {
        status.reloadError = e.what();
    }
    setInitialFrameState();
    return reloaded;
}

// The editor's requests: its cursor moves the player, its pause pauses it; while playing the
// editor hears where the player is.
void followEditor(SyncLink& link, TimeControl& control, Keys& keys)
{
    const SyncClient::Events events = link.poll();
    if (events.seekRow) {
        control.seekTo(link.secondsOfRow(*events.seekRow));
        keys.jumped = true;
    }
    if (events.paused && *events.paused == control.playing()) {
        control.togglePause();
        keys.jumped = true;
    }
    if (control.playing())
        link.playingAt(control.time());
}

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

void runStudio(DemoWindow& window, DemoRun& run, std::optional<LiveProject>& live, SyncLink* link,
               const CommandLine& options, Vector2i demoSize)
{
    SDL_SetWindowResizable(window.sdlWindow(), SDL_TRUE);
    StudioPlaces places;
    // Hand edits need the source: a project given as a source file.
    std::optional<StudioInspector> inspector;
    if (live && run.projectFile().source)
        inspector.emplace(live->path(), places);
    std::optional<StudioReplay> replay;
    if (!options.inputScript.empty())
        replay.emplace(options.inputScript, window.sdlWindow());
    const OverlayContext imgui(window);
    StudioPicture picture(demoSize);
    TimeControl control(run.endSeconds(), run.tempoMap());
    Keys keys{control};
    EventPointer pointer;
    QuitQuestion quitQuestion;
    window.setQuitGuard([&](const SDL_Event& event) { return quitQuestion.allows(event, inspector ? &*inspector : nullptr); });
    window.setEventHandler([&](const SDL_Event& event) {
        pointer.take(event);
        if (inspector && event.type == SDL_KEYDOWN && !ImGui::GetIO().WantTextInput &&
            inspector->takeKey(event.key.keysym.sym, (event.key.keysym.mod & KMOD_CTRL) != 0,
                               (event.key.keysym.mod & KMOD_SHIFT) != 0, run, *live))
            return;
        ImGui_ImplSDL2_ProcessEvent(&event);
        if (event.type == SDL_KEYDOWN && !ImGui::GetIO().WantCaptureKeyboard)
            keys.press(event.key.keysym);
    });

    StatusLine status;
    PanelLayer panelLayer;
    PanelTimer panels, copy;
    // Every frame's, for the report after a replayed session (kept only then).
    std::vector<double> panelMs, copyTimes;
    setInitialFrameState();
    Clock::time_point last = Clock::now(), lastPoll = last;
    double fps = 0;
    // SIGTERM and Ctrl-C quit without asking; the journal keeps the unsaved edits.
    const InterruptGuard interrupts;
    while (window.pumpMessages() && !InterruptGuard::requested()) {
        const Clock::time_point now = Clock::now();
        const double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        fps = 0.9 * fps + 0.1 * (dt > 0 ? 1 / dt : 0);

        if (link)
            followEditor(*link, control, keys);
        const double before = control.time();
        control.advance(dt);
        followWithMusic(*run.music(), control, keys.jumped || control.time() < before);
        keys.jumped = false;

        if (live && std::chrono::duration<double>(now - lastPoll).count() > reloadEverySeconds) {
            lastPoll = now;
            if (reloadIfChanged(*live, run, status)) {
                if (link)
                    link->afterReload();
                if (inspector)
                    inspector->reloaded(run);
            }
        }

        run.takeMusicNow();
        // Paused at the very end, the last frame stays on the screen.
        const float t = run.frameAt(control.time()).value_or(frameTime(run.endMilliseconds()));
        picture.drawFrame(*run.project().context, t);
        int width = 0, height = 0;
        SDL_GL_GetDrawableSize(window.sdlWindow(), &width, &height);
        glViewport(0, 0, width, height);
        glClearColor(0.04f, 0.04f, 0.05f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        setInitialFrameState();

        panels.start();
        ImGui_ImplOpenGL2_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        pointer.apply(ImGui::GetIO());
        ImGui::NewFrame();
        quitQuestion.closePopupsEscaped();
        places.clear();
        if (const std::optional<Vector2i> pixel = picture.drawWindow(
                {width, height}, inspector ? inspector->bottomHeight() : statusLineHeight, inspector ? inspectorWidth : 0,
                places);
            pixel && inspector)
            inspector->picked(run, picture.pickClip(*run.project().context, t, *pixel));
        status.draw(control, run.momentAt(control.time()), fps, live ? live->error() : std::string(),
                    link ? link->status() : std::string());
        drawShortcuts(keys.help);
        if (inspector && live && quitQuestion.draw(*inspector, run, *live, places))
            window.quitNow();
        if (inspector)
            inspector->draw(
                run, control,
                [&](double seconds) {
                    control.seekTo(seconds);
                    keys.jumped = true;
                },
                live ? &*live : nullptr);
        ImGui::Render();
        copy.start();
        picture.copyToWindow(height);
        const double copyMs = copy.stopMs();
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        panelLayer.render(*ImGui::GetDrawData(), {width, height});
        glPopAttrib();
        const double ms = panels.stopMs() - copyMs;
        status.record(dt * 1000, ms);
        if (replay) {
            panelMs.push_back(ms);
            copyTimes.push_back(copyMs);
        }
        window.present();

        if (replay && !replay->afterFrame(places, [&](const std::string& file) {
                writePng(picture.grab(), file);
                std::printf("grab %s at %.3f s %dx%d\n", file.c_str(), static_cast<double>(t), picture.size().x,
                            picture.size().y);
                std::fflush(stdout);
            }))
            break;
    }
    window.setEventHandler({});
    window.setQuitGuard({});
    if (inspector)
        inspector->endSession(quitQuestion.discarded());
    if (replay && !panelMs.empty()) {
        std::sort(panelMs.begin(), panelMs.end());
        std::sort(copyTimes.begin(), copyTimes.end());
        std::printf("panels: median %.2f ms, 90th percentile %.2f ms over %zu frames; the picture's copy into the "
                    "window: median %.2f ms\n",
                    panelMs[panelMs.size() / 2], panelMs[panelMs.size() * 9 / 10], panelMs.size(),
                    copyTimes[copyTimes.size() / 2]);
    }
}

} // namespace

int runDevPlayer(const CommandLine& options)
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
            std::optional<SyncLink> link;
            if (options.sync)
                link.emplace(run, *options.sync);
            runStudio(window, run, live, link ? &*link : nullptr, options, {settings.width, settings.height});
            run.music()->stop();
        }
    } catch (const std::exception& e) {
        printError(e.what());
        return 1;
    }
    return 0;
}

} // namespace zf
