#pragma once
// The studio's inspector: find a node by label or class, see its fields, and change them by
// hand. A drag plays at once; when it is let go the edit goes to the session, which writes it
// into the source; Ctrl-S saves, Ctrl-Z undoes, Ctrl-Shift-Z redoes. Below the fields: the
// selected node's preview, and the questions the session asks (a conflict with the disk, a
// last session's unsaved edits).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "studio_view/places.h"
#include "studio_view/preview_panel.h"

namespace zf {

class CurveViewPanel;
class EditSession;
namespace doc {
struct Node;
}

class InspectorPanel {
public:
    // The panel marks what it draws in `places` (for replayed input); a field's "view" and a
    // float node's "plot" open in `curves`.
    InspectorPanel(StudioPlaces& places, CurveViewPanel& curves);

    // `height`: how far down the window the panel opens.
    void draw(EditSession& session, float height);
    // Ctrl-S, Ctrl-Z and Ctrl-Shift-Z, taken from the window's events (so that none is lost
    // when a frame is slow); answers whether the key was one of them.
    static bool takeKey(EditSession& session, int sym, bool ctrl, bool shift);
    // The session read its source again: a drag under way is over.
    void reloaded() { active_.reset(); }

private:
    // What is being dragged: shown and played at once, written into the source when let go.
    struct Active {
        int item = 0;
        std::size_t field = 0, component = 0, key = 0;
        bool isKey = false;
        std::vector<std::int32_t> numbers; // a constant's, or a key's time and value
    };
    bool isActive(int item, std::size_t field, bool isKey, std::size_t component = 0, std::size_t key = 0) const;

    void drawFields(EditSession& session, int item);
    void drawKeys(EditSession& session, const doc::Node& node, int item, std::size_t f, std::optional<Active>& letGo);
    void drawConstant(EditSession& session, const doc::Node& node, int item, std::size_t f,
                      std::optional<Active>& letGo);
    struct Typing;
    void drawExpression(const doc::Node& node, int item, std::size_t f, const std::string& written,
                        std::optional<Typing>& textLetGo);
    void drawList(EditSession& session);
    void drawPlaying(EditSession& session);
    void drawTree(EditSession& session, const doc::Node& node, int item, const std::vector<const doc::Node*>& nodes,
                  const std::string& prefix);
    void drawConflict(EditSession& session);
    void drawJournalOffer(EditSession& session);

    StudioPlaces& places_;
    CurveViewPanel& curves_;
    char search_[64] = {};
    std::optional<Active> active_;
    // An expression being typed: whose it is and the text so far, compiled when let go.
    struct Typing {
        int item = 0;
        std::size_t field = 0;
        std::string text;
    };
    std::optional<Typing> typing_;
    PreviewPanel preview_;
};

} // namespace zf
