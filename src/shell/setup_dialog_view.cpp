/*
 * Shows the setup dialog in a window and GL context of its own and reads the display's modes for
 * the model. Each pass of the loop drains the SDL events, lets ImGui lay out the model's lists and
 * check boxes, writes clicks straight back into the model, and swaps. The loop ends once a key, a
 * button or a quit event has given an answer. Everything created for the dialog is released before
 * returning, so the demo window can start afresh.
 */
#include "shell/setup_dialog_view.h"

#include <SDL.h>

#include <imgui.h>
#include <backends/imgui_impl_opengl2.h>
#include <backends/imgui_impl_sdl.h>

#include "render/gl.h"
#include "shell/banner.h"
#include "platform/demo_window.h"

namespace zf {

// Lists the modes of display 0 and skips a mode that cannot be read. Video must already be
// initialised, or SDL reports no modes.
std::vector<DisplayMode> displayModes()
{
    std::vector<DisplayMode> modes;
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        // Counts storage bytes rather than colour bits, so a format with 24 colour bits in 4 bytes
        // gives 4 * 8 = 32 and passes the model's 32-bit filter.
        if (SDL_GetDisplayMode(0, i, &mode) == 0)
            modes.push_back({mode.w, mode.h, static_cast<int>(SDL_BYTESPERPIXEL(mode.format)) * 8});
    }
    return modes;
}

namespace {

constexpr int dialogWidth = 420;
constexpr int dialogHeight = 184;

GLuint uploadBanner()
{
    const PixelImage banner = makeBanner();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The texture has only level 0. The default minifying filter expects mipmaps, and without this
    // line the texture would be incomplete and not show the banner.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // ImGui's texture coordinates start at the first row sent, which is the banner's top.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, banner.width(), banner.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 banner.pixels());
    return texture;
}

// One labelled list of choices; answers the new selection.
template <class Labels>
void choiceList(const char* title, const char* id, const Labels& labels, int selected, float width,
                void (SetupDialogModel::*select)(int), SetupDialogModel& model)
{
    ImGui::BeginGroup();
    ImGui::TextUnformatted(title);
    if (ImGui::BeginListBox(id, ImVec2(width, 96))) {
        for (int i = 0; i < static_cast<int>(labels.size()); ++i) {
            // The conversion lets one template serve both the std::string resolution labels and
            // the const char* lists.
            const std::string label = std::string(labels[static_cast<std::size_t>(i)]);
            // `selected` was passed by value, so a click changes the model now and the highlight
            // in the next frame.
            if (ImGui::Selectable(label.c_str(), i == selected))
                (model.*select)(i);
            // Scrolls only in the frame where the list appears; doing it every frame would fight
            // the user's own scrolling.
            if (i == selected && ImGui::IsWindowAppearing())
                ImGui::SetScrollHereY();
        }
        ImGui::EndListBox();
    }
    ImGui::EndGroup();
}

// One frame of the dialog; answers 1 for start, 0 for exit, -1 to go on.
int drawDialog(SetupDialogModel& model, GLuint banner)
{
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(dialogWidth, dialogHeight));
    ImGui::Begin("setup", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
    ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(banner)), ImVec2(dialogWidth - 16, 25));

    choiceList("Resolution", "##resolution", model.resolutionLabels(), model.resolutionIndex(), 96,
               &SetupDialogModel::selectResolution, model);
    ImGui::SameLine();
    choiceList("AspectRatio", "##aspect", SetupDialogModel::aspectLabels(), model.aspectIndex(), 72,
               &SetupDialogModel::selectAspect, model);
    ImGui::SameLine();
    choiceList("Quality", "##quality", SetupDialogModel::qualityLabels(), model.qualityIndex(), 72,
               &SetupDialogModel::selectQuality, model);
    ImGui::SameLine();
    choiceList("Sampling", "##sampling", SetupDialogModel::sampleLabels(), model.samplingIndex(), 48,
               &SetupDialogModel::selectSampling, model);
    ImGui::SameLine();

    int answer = -1;
    ImGui::BeginGroup();
    ImGui::Dummy(ImVec2(0, 40));
    // Focus goes to the next widget, the start button, and only in the first frame, so that Tab
    // and the arrows can move it afterwards.
    if (ImGui::IsWindowAppearing())
        ImGui::SetKeyboardFocusHere();
    if (ImGui::Button("start", ImVec2(72, 0)))
        answer = 1;
    if (ImGui::Button("exit", ImVec2(72, 0)))
        answer = 0;
    ImGui::EndGroup();

    // ImGui edits a local copy, and the model changes through its setter, which rebuilds the
    // resolutions. The lists above are already laid out, so the new ones appear in the next frame.
    bool fullScreen = model.fullScreen();
    if (ImGui::Checkbox("FullScreen", &fullScreen))
        model.setFullScreen(fullScreen);
    ImGui::SameLine();
    bool msLinear = model.msLinear();
    if (ImGui::Checkbox("MSLinear", &msLinear))
        model.setMsLinear(msLinear);
    ImGui::End();
    return answer;
}

} // namespace

bool runSetupDialogWindow(SetupDialogModel& model)
{
    // SDL counts initialisations per subsystem. This one is matched by the quit on either way out
    // below and leaves the caller's own count alone.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw WindowError(std::string("cannot open the setup dialog: ") + SDL_GetError());
    // GL attributes are global to SDL and apply to the next window, so leftovers from earlier
    // settings are dropped first.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow(windowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, dialogWidth,
                                          dialogHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        // Copied before the clean-up, because later SDL calls may overwrite the error text.
        const std::string error = SDL_GetError();
        if (window)
            SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw WindowError("cannot open the setup dialog: " + error);
    }
    // Waiting for the display's refresh paces the loop, which otherwise has no pause in it.
    SDL_GL_SetSwapInterval(1);

    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Keeps ImGui from writing its layout file to the working directory.
    io.IniFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(window, context);
    ImGui_ImplOpenGL2_Init();
    const GLuint banner = uploadBanner();

    int answer = -1;
    while (answer < 0) {
        SDL_Event event;
        // The queue is drained completely, so with several deciding events in one pass the last
        // one wins: Escape followed by Enter starts.
        while (SDL_PollEvent(&event)) {
            ImGui_ImplSDL2_ProcessEvent(&event);
            const SDL_Keycode key = event.type == SDL_KEYDOWN ? event.key.keysym.sym : SDLK_UNKNOWN;
            if (event.type == SDL_QUIT || key == SDLK_ESCAPE)
                answer = 0;
            // Enter presses the default button, as in any dialog.
            if (key == SDLK_RETURN || key == SDLK_KP_ENTER)
                answer = 1;
        }
        ImGui_ImplOpenGL2_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        // The frame is drawn even when a key has already answered, but then a button pressed in
        // the same frame does not override the key.
        if (const int clicked = drawDialog(model, banner); answer < 0)
            answer = clicked;
        ImGui::Render();
        glViewport(0, 0, dialogWidth, dialogHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
        SDL_GL_SwapWindow(window);
    }

    // Released in reverse order of creation: the texture and the ImGui backends need the GL
    // context, and the context needs its window.
    glDeleteTextures(1, &banner);
    ImGui_ImplOpenGL2_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return answer == 1;
}

} // namespace zf
