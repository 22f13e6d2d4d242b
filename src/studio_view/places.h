#pragma once
// Where the studio's panels drew what an input script can point at (a node in the list, a
// field's widget, a key, a clip), as of the last frame: the panels mark them as they draw, the
// script's replay looks them up. Names are written kind:detail, as docs/studio.md lists them.

#include <imgui.h>

#include <map>
#include <string>

namespace zf {

class StudioPlaces {
public:
    void clear() { places_.clear(); }
    void mark(const std::string& name, ImVec2 at) { places_.emplace(name, at); }
    // The centre of the item Dear ImGui drew last.
    void markItem(const std::string& name)
    {
        if (!ImGui::IsItemVisible())
            return;
        const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
        mark(name, ImVec2((min.x + max.x) / 2, (min.y + max.y) / 2));
    }
    const ImVec2* find(const std::string& name) const
    {
        const auto at = places_.find(name);
        return at == places_.end() ? nullptr : &at->second;
    }

private:
    std::map<std::string, ImVec2> places_; // the first mark of a name holds
};

} // namespace zf
