/*
 * Keeps the timings of the last 120 frames and draws the studio's bottom line. record() writes
 * each frame's pair into two rings that share one position. draw() copies the time text, the plot
 * and the panel median into shown values once refreshSeconds has passed, and paints from those
 * copies in between; loop, sync, error and clips are read afresh at each draw.
 */
#include "studio_view/status_line.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>

#include "graph/printable_text.h"
#include "playback/demo_run.h"
#include "playback/sync_link.h"
#include "studio/edit_session.h"
#include "studio_view/panel_drawing.h"
#include "studio_view/panel_layout.h"

namespace zf {

void StatusLine::record(double frameMs, double panelMs)
{
    frameTimes_[next_] = static_cast<float>(frameMs);
    panelTimes_[next_] = static_cast<float>(panelMs);
    // Wraps from 119 to 0, so once the ring is full next_ is also the oldest entry, where the plot
    // starts.
    next_ = (next_ + 1) % frameTimes_.size();
    ++frames_;
}

float StatusLine::panelMedian() const
{
    // Sorting a copy leaves the ring's order alone. Until the ring fills, only its first n slots
    // hold frames: after 5 frames the answer is sorted[2], and before the first it is 0.
    std::array<float, 120> sorted = panelTimes_;
    const std::size_t n = std::min(frames_, sorted.size());
    std::sort(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(n));
    return n ? sorted[n / 2] : 0;
}

void StatusLine::draw(const EditSession& session, double fps)
{
    const TimeControl& c = session.clock();
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(0, display.y - statusLineHeight));
    ImGui::SetNextWindowSize(ImVec2(display.x, statusLineHeight));
    beginClearedPanel("status", ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                    ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus);
    // Needed at each draw, not just at a refresh, because the clips at the end of the line come
    // from it.
    const DemoRun::Moment now = session.run().momentAt(c.time());
    // shownAt_ starts at -1, so the first draw refreshes at once.
    if (ImGui::GetTime() - shownAt_ >= refreshSeconds) {
        shownAt_ = ImGui::GetTime();
        char text[160];
        std::snprintf(text, sizeof text, "%7.2f s  bar %-5s %-10s %s %.2gx  %5.1f fps", c.time(), now.barBeat.c_str(),
                      now.section.c_str(), c.playing() ? "playing" : "paused ", c.speed(), fps);
        shownTime_ = text;
        // Oldest first.
        for (std::size_t i = 0; i < frameTimes_.size(); ++i)
            shownFrames_[i] = frameTimes_[(next_ + i) % frameTimes_.size()];
        shownPanels_ = panelMedian();
    }
    ImGui::TextUnformatted(shownTime_.c_str());
    ImGui::SameLine();
    ImGui::PlotLines("##ms", shownFrames_.data(), static_cast<int>(shownFrames_.size()), 0, nullptr, 0, 50, ImVec2(120, 16));
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip("frame times of the last two seconds, 0 to 50 ms");
    ImGui::SameLine();
    ImGui::Text("panels %.2f ms", static_cast<double>(shownPanels_));
    if (c.loopIn()) {
        ImGui::SameLine();
        if (c.loopOut())
            ImGui::Text("loop %.2f .. %.2f", *c.loopIn(), *c.loopOut());
        else
            ImGui::Text("loop %.2f ..", *c.loopIn());
    }
    if (const SyncLink* link = session.link()) {
        ImGui::SameLine();
        ImGui::TextUnformatted(link->status().c_str());
    }
    const std::string error = session.loadError();
    // The error and the clips share the end of the line; clips show only while there is no error.
    if (!error.empty()) {
        // The first line here, all of it when pointed at.
        const std::string text = printableText(error);
        ImGui::SameLine();
        ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(255, 110, 90, 255));
        // Without a newline find() gives npos, and substr() then keeps the whole text.
        ImGui::TextUnformatted(text.substr(0, text.find('\n')).c_str());
        ImGui::PopStyleColor();
        if (ImGui::IsItemHovered())
            ImGui::SetTooltip("%s", text.c_str());
    } else if (!now.clips.empty()) {
        ImGui::SameLine();
        std::string clips = "playing:";
        for (const DemoRun::ClipShown& clip : now.clips)
            clips += " " + clip.className;
        ImGui::TextDisabled("%s", clips.c_str());
    }
    ImGui::End();
}

} // namespace zf
