#pragma once
// The studio's inspector: find a node by label or class, see its fields, and change them by
// hand. A change shows in the running graph at once (no reload) and is written into the
// project's source, in the file and line where the node was written, keeping everything
// else; Ctrl-S saves, Ctrl-Z undoes, Ctrl-Shift-Z redoes.

#include <memory>
#include <string>

namespace zf {

class DemoRun;
class LiveProject;
class SourceEditor;

class StudioInspector {
public:
    explicit StudioInspector(const std::string& sourcePath);
    ~StudioInspector();

    // Draws the panel over the run and takes its keys; `live` learns of the studio's own saves.
    void draw(DemoRun& run, LiveProject& live);
    // The source changed on disk and the run plays it now: edit that version from here on.
    void reloaded();

private:
    void drawFields(DemoRun& run, int item);
    void drawList(DemoRun& run);
    void takeKeys(DemoRun& run, LiveProject& live);
    void replay(DemoRun& run);

    std::string path_;
    std::unique_ptr<SourceEditor> editor_;
    std::string message_;
    char search_[64] = {};
    int selected_ = 0;
};

} // namespace zf
