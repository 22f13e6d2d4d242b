#pragma once
// The studio's graph view (F3 shows and hides it): every node of the project as a box, wired
// to its inputs, where the project's graph is built by hand. A click selects (the inspector's
// and the preview's selection); a box dragged stays where it is let go; a wire dragged from a
// box's top to another box's input slot (the dots along its bottom) connects them, and an
// input's wire dragged off its slot disconnects it (onto another slot of the same node: the
// inputs change places). Right-click or Tab opens the palette of classes (on a slot: those
// that fit it); right-click on a box, its menu (rename, duplicate, copy, paste into it,
// delete). Ctrl-C and Ctrl-V copy and paste subtrees as source text through the system's
// clipboard, Ctrl-D duplicates, Delete deletes (asking first when a whole subtree goes), F
// frames the selection and Home the whole graph. The wheel zooms about the pointer; a drag on
// the background or with the middle button pans. Every structural edit goes to the session
// (EditSession::restructure) and is written into the source.

#include <imgui.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "studio/graph_scene.h"
#include "studio_view/graph_thumbnails.h"
#include "studio_view/places.h"

namespace zf {

class EditSession;

// What a box dragged out of the graph carries: its item, an int.
inline constexpr const char* graphNodePayload = "zf-graph-node";

class GraphPanel {
public:
    void draw(EditSession& session, StudioPlaces& places);
    void toggle() { open_ = !open_; }
    bool isOpen() const { return open_; }
    // The session read its source again.
    void reloaded()
    {
        drag_.reset();
        thumbnails_.clear();
    }
    const GraphScene* scene() const { return scene_ ? &*scene_ : nullptr; }

private:
    struct Slot {
        int item = 0;
        std::size_t slot = 0;
    };
    struct Drag {
        enum Kind { Box, Wire, Input, Pan } kind = Pan;
        int item = 0;
        std::size_t slot = 0;
        ImVec2 grabbed;       // screen point where it started
        GraphPoint start;     // the box's place then (Box), the pan then (Pan)
    };
    struct Palette {
        int parent = 0;       // add as an input of it (0: a new root)
        std::size_t slot = 0;
        std::optional<Family> fits;
        char search[48] = {};
        bool focus = true;
    };

    ImVec2 toScreen(GraphPoint p) const;
    GraphPoint toWorld(ImVec2 p) const;
    ImVec2 slotAt(const GraphSceneNode& n, std::size_t slot, std::size_t slots) const;
    ImVec2 outputAt(const GraphSceneNode& n) const;
    std::size_t inputCount(int item) const;
    std::optional<Slot> slotUnder(ImVec2 pointer) const;
    int boxUnder(ImVec2 pointer) const;
    void frame(GraphBox box);

    void drawWires(ImDrawList& draw) const;
    void drawBoxes(ImDrawList& draw, EditSession& session, StudioPlaces& places);
    void handlePointer(EditSession& session);
    void handleKeys(EditSession& session);
    void drawPalette(EditSession& session, StudioPlaces& places);
    void drawBoxMenu(EditSession& session, StudioPlaces& places);
    void drawDeleteQuestion(EditSession& session, StudioPlaces& places);
    void copy(EditSession& session, int item);
    void paste(EditSession& session, int parent, std::size_t slot);

    bool open_ = false;
    std::optional<GraphScene> scene_;
    GraphThumbnails thumbnails_;
    std::string scenePath_;
    ImVec2 origin_, size_;
    GraphPoint pan_;   // the world point at the canvas's top-left
    float zoom_ = 1;
    bool framed_ = false;
    int shown_ = 0; // the selection last brought into view
    std::uint64_t sceneRevision_ = 0; // the source's revision the scene was taken from
    std::optional<Drag> drag_;
    std::optional<Palette> palette_;
    int menuItem_ = 0;
    char rename_[64] = {};
    std::optional<int> deleting_;
    std::vector<std::string> deletion_;
};

} // namespace zf
