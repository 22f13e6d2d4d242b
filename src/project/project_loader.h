#pragma once
// ProjectLoader: turns a project blob into the live operator graph.
//
// It reads the blob front to back: the optional loading-screen graph, the length, the
// operator tree (children become inputs), the link table, the timeline and the setting
// bindings; it resolves parameter links, hands the dialog's choices to the bound float
// operators and finally precalculates every root once. A progress callback runs between
// steps so that the shell can draw the bar.
//
// Malformed data is rejected with a BlobError naming the byte offset, and nothing of it is
// kept: operators are owned by the loader until the whole blob has been accepted, and the
// timeline reaches the project's demo context only then.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "graph/blob_records.h"
#include "graph/operator.h"
#include "graph/demo_context.h"
#include "graph/demo_settings.h"

namespace zf {

class ArrayOperator;
class FloatOperator;
class BlobReader;

using blob::loadingScreenMagic;
using blob::maxOperatorsPerSection;
using blob::settingBindingCount;

// Everything a loaded project consists of. Operators live as long as this does; its demo
// context (time, receivers, timeline, resolution) is its own, so projects never share state.
struct Project {
    Project();
    Project(const Project&) = delete;
    Project& operator=(const Project&) = delete;
    ~Project();

    // First, so that it outlives the operators that registered with it.
    std::unique_ptr<DemoContext> context;

    std::vector<std::unique_ptr<Operator>> operators; // main project, in item order
    ItemTable items;                                  // item index -> operator (entry 0 unused)
    std::vector<Operator*> roots;
    ArrayOperator* spectrumOperator = nullptr;        // setting binding 5
    std::vector<int> settingBindings;                 // every binding as read

    // The loading-screen graph, numbered on its own.
    std::vector<std::unique_ptr<Operator>> loadingOperators;
    Operator* loadingRoot = nullptr;
    std::vector<FloatOperator*> loadingReceivers;

    std::int32_t declaredLength = 0; // the blob's length field
    std::vector<std::string> warnings;
};

class ProjectLoader {
public:
    using Progress = std::function<void(const ProjectLoader&)>;

    // Reads the optional loading-screen graph.
    ProjectLoader(std::span<const std::uint8_t> blob, const DemoSettings& settings, Progress progress = {});
    ~ProjectLoader();

    // Reads the main project, then (unless told not to) sets time 0 and executes every root.
    // On success the timeline is in the project's context; on a BlobError nothing is kept.
    void buildProject(bool withPrecalculation = true);

    // buildProject in two steps, for a caller that has something to do between them (drop
    // the project it replaces, say): read throws BlobError, precalculate never does.
    void read();
    void precalculate();

    // Precalculation computes the bitmaps, meshes and splines on the task scheduler while
    // the main thread executes the roots (on by default); off, the roots alone pull
    // everything on the main thread. Both give the same graph.
    void setParallelPrecalculation(bool on) { parallelPrecalculation_ = on; }

    // How far loading has come, from 0 to 1.
    float progressFraction() const;

    Project& project() { return *project_; }
    const Project& project() const { return *project_; }
    // Hands over the loaded project (after buildProject).
    std::unique_ptr<Project> takeProject() { return std::move(project_); }

private:
    struct Section;

    void readLoadingScreen();
    void readSubtree(Section& section, Operator* parent, int depth);
    void readLinks(Section& section);
    void resolveAllLinks(Section& section);
    void readTimeline(std::vector<Track>& tracks);
    void readSettingBindings();
    void precalculateRoots();
    void progress() const;

    std::span<const std::uint8_t> blob_;
    std::unique_ptr<BlobReader> in_;
    DemoSettings settings_;
    Progress progress_;
    std::unique_ptr<Project> project_;

    std::int32_t total_ = 0;
    bool loading_ = false;
    bool done_ = false;
    bool precalculating_ = false;
    bool parallelPrecalculation_ = true;
    std::size_t currentRoot_ = 0;
};

} // namespace zf
