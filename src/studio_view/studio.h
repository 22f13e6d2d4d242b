#pragma once
// --dev: the studio. The demo in a window with the panels to make it: the picture, the
// inspector, the timeline, the curve view, the status line. Each frame has the same four
// steps: the window's input (to the panels, the keys and the quit question), the model
// (EditSession::advance: the clock, the music, the sync editor, the source on disk), the
// panels (drawn from the session, forwarding what the user does to it), the picture.

#include <memory>
#include <optional>
#include <vector>

#include <SDL.h>

#include "math/vector.h"
#include "shell/command_line.h"

namespace zf {

class DemoWindow;
class EditSession;
class StudioPanels;

// Answers the exit status (problems before the window opens: one line on stderr, 1).
int runStudio(const CommandLine& options);

class Studio {
public:
    // `demoSize`: the demo's own size, whose shape the picture keeps. `inputScript`: a session
    // to replay, or empty.
    Studio(DemoWindow& window, EditSession& session, Vector2i demoSize, const std::string& inputScript);
    ~Studio();
    Studio(const Studio&) = delete;
    Studio& operator=(const Studio&) = delete;

    // Frames until the window closes, a replayed session ends, or SIGTERM or Ctrl-C (which
    // quit without asking; the journal keeps the unsaved edits).
    void run();

private:
    // One frame; answers whether there is another.
    bool frame(double seconds);
    void takeEvent(const SDL_Event& event);

    DemoWindow& window_;
    EditSession& session_;
    std::unique_ptr<StudioPanels> panels_;
};

} // namespace zf
