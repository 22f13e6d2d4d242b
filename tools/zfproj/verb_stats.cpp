// stats: what a project is made of.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <map>
#include <set>
#include <vector>

#include "graph/type_ids.h"
#include "project/classes_on_screen.h"
#include "verbs.h"

namespace zf::zfproj {

namespace {

// Counts for one section of a project; the graph and the loading screen are counted apart with the
// same code. The map is ordered by class name, so the list by class prints sorted.
struct SectionCounts {
    std::map<std::string, int> byClass;
    int operators = 0;
    int animated = 0;       // parameters driven by curves
    int parameterLinks = 0; // parameters linked to another node
};

// Walks the section's nodes once and adds up operators, classes and field modes together. The
// visitor's second argument is not needed here.
SectionCounts countSection(const doc::Section& section)
{
    SectionCounts counts;
    doc::forEachNode(section, [&](const doc::Node& node, int) {
        ++counts.operators;
        ++counts.byClass[findType(node.typeId)->name];
        for (const doc::Field& field : node.fields) {
            // A comparison adds 0 or 1, and a field has one mode, so it counts in at most one of
            // the two sums. Fields are counted, not curves: an animated field with three curves
            // adds 1.
            counts.animated += field.mode == ModeAnimated;
            counts.parameterLinks += field.mode == ModeLinked;
        }
    });
    return counts;
}

// The width applies to the name alone, so values start after 31 characters: two spaces, the name
// padded to 28, one space. A longer name is not cut; it pushes its value to the right.
void row(std::ostream& out, const std::string& name, const std::string& value)
{
    out << "  " << std::left << std::setw(28) << name << " " << value << "\n";
}

// The node classes of this build that the clips and the loading screen reach, and those they
// do not.
void printClassesOnScreen(std::ostream& out, const OpenedProject& project)
{
    // The search for classes works on a loaded project, not on the document the other rows are
    // counted from, so the blob is read again here.
    ProjectLoader loader(project.blob, DemoSettings{});
    loader.read();
    const std::set<int> reached = classesOnScreen(loader.project());
    std::vector<std::string> missing;
    int classes = 0;
    // Ids in this range without a layout in the standard catalog are skipped, so they count
    // neither as classes of the build nor as missing.
    for (int id = firstNodeTypeId; id <= lastTypeId; ++id) {
        if (!OperatorCatalog::standard().layout(id))
            continue;
        ++classes;
        if (!reached.count(id))
            missing.push_back(findType(id)->name);
    }
    out << "classes on screen\n";
    row(out, "reached from clips", std::to_string(reached.size()) + " of " + std::to_string(classes));
    std::string names;
    // The space goes before a name once the string holds something, so there is none at either
    // end.
    for (const std::string& name : missing)
        names += (names.empty() ? "" : " ") + name;
    row(out, "never on screen", names.empty() ? "none" : names);
}

} // namespace

int runStats(const Arguments& args, Io& io)
{
    const OpenedProject project = openProject(args.positional[0]);
    const doc::Document& document = project.document;
    const SectionCounts counts = countSection(document.graph);
    int clips = 0;
    std::int32_t end = 0; // the last end of a clip that plays, in fixed-point steps
    for (const doc::Track& track : document.timeline) {
        // The clip count includes clips whose end is not after their start; those are left out of
        // the end time below. With no clip that plays, end stays 0 and prints as 0.000 s.
        clips += static_cast<int>(track.clips.size());
        for (const doc::Clip& clip : track.clips)
            if (clip.end > clip.start)
                end = std::max(end, clip.end);
    }

    io.out << project.path << "\n";
    row(io.out, "size", std::to_string(project.blob.size()) + " bytes");
    row(io.out, "operators", std::to_string(counts.operators));
    row(io.out, "roots", std::to_string(document.graph.roots.size()));
    row(io.out, "links", std::to_string(document.graph.links.size()));
    row(io.out, "parameter links", std::to_string(counts.parameterLinks));
    row(io.out, "animated parameters", std::to_string(counts.animated));
    row(io.out, "tracks", std::to_string(document.timeline.size()));
    row(io.out, "clips", std::to_string(clips));
    // As the program rounds it: the run ends there, or with the music if that is shorter.
    char ends[32];
    // There are 1024 steps to a second, and the time is rounded to whole milliseconds. An end of
    // 1537 gives 1500.98 ms, rounds to 1501 and prints as 1.501 s.
    std::snprintf(ends, sizeof ends, "%.3f s", static_cast<double>(std::lround(end / 1024.0 * 1000.0)) / 1000.0);
    row(io.out, "ends", ends);
    row(io.out, "setting bindings", std::to_string(document.settings.size()));
    if (document.loadingScreen) {
        // These operators appear in this row alone; the totals above and the list by class below
        // cover the main graph.
        const SectionCounts loading = countSection(*document.loadingScreen);
        row(io.out, "loading screen", std::to_string(loading.operators) + " operators, " +
                                          std::to_string(document.loadingScreen->roots.size()) + " roots, " +
                                          std::to_string(document.loadingScreen->links.size()) + " links");
    } else {
        row(io.out, "loading screen", "none");
    }
    io.out << "operators by class\n";
    for (const auto& [name, count] : counts.byClass)
        row(io.out, name, std::to_string(count));
    printClassesOnScreen(io.out, project);
    return 0;
}

} // namespace zf::zfproj
