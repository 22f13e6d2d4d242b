// sync-export: a project's sync tracks for a sync editor, as its XML project file and as saved
// track files; with --curves the project's curves too, so its animation can move into the editor.

#include <filesystem>

#include "project/sync/editor_project.h"
#include "project/sync/track_file.h"
#include "project/text_format/class_layouts.h"
#include "project/text_format/tempo_map.h"
#include "verbs.h"

namespace zf::zfproj {

namespace {

using NamedTracks = std::vector<std::pair<std::string, sync::Track>>;

// A track for every component of every curve of a labelled node: LABEL:FIELD (and .x, .y ...).
NamedTracks curveTracks(const OpenedProject& opened, Io& io)
{
    // Collects the tracks in node, field and component order, and tells the user on the error
    // stream what to change in the source to follow them.
    NamedTracks out;
    const OperatorCatalog& catalog = OperatorCatalog::standard();
    doc::forEachNode(opened.document.graph, [&](const doc::Node& node, int) {
        // The track's name starts with the label, so a node without one has nothing to be named
        // by.
        if (node.label.empty())
            return;
        const ClassLayout* layout = catalog.layout(node.typeId);
        for (std::size_t f = 0; f < node.fields.size(); ++f) {
            const doc::Field& field = node.fields[f];
            // A field that already names sync tracks is passed over, so what is added here comes
            // from fields with curves of their own.
            if (field.mode != ModeAnimated || !field.syncTracks.empty())
                continue;
            // The layout's fields run parallel to the node's, so the same index gives the field's
            // name and shape.
            const LayoutField& entry = layout->fields[f];
            for (std::size_t c = 0; c < field.curves.size(); ++c) {
                std::string name = node.label + ":" + entry.name;
                // A scalar field gives LABEL:FIELD; a field with components gives LABEL:FIELD.x
                // for its first curve, and so on.
                if (!entry.shape.isScalar())
                    name += "." + entry.shape.componentNames[c];
                // A name the sync format does not accept drops this curve without a message; the
                // other curves go on.
                if (!sync::trackNameProblem(name).empty())
                    continue;
                const doc::Curve& curve = field.curves[c];
                if (curve.before != 0 || curve.after != 0)
                    io.err << "zfproj: " << name << ": the curve repeats outside its keys; the track holds instead\n";
                // The length of a row is usable here because runSyncExport refuses a project
                // without a positive row rate before it calls this.
                out.emplace_back(name, sync::curveTrack(curve, opened.tracks.secondsPerRow()));
                // The hint names the whole field without its component, so a field with three
                // exported curves prints the same hint three times.
                io.err << "zfproj: " << name << ": to follow the track, write " << entry.name << " = sync \""
                       << node.label + ":" + entry.name << "\"\n";
            }
        }
    });
    return out;
}

} // namespace

int runSyncExport(const Arguments& args, Io& io)
{
    if (!args.has("-o") && !args.has("--tracks"))
        throw UsageError("give -o FILE for the editor's project, --tracks DIR for the track files, or both");
    const OpenedProject opened = openProject(args.positional[0]);
    if (opened.tracks.rowsPerSecond <= 0)
        throw ToolError(opened.path + ": a blob names no sync tracks; export from the project's source");
    NamedTracks tracks;
    for (const sync::ProjectTrack& t : opened.tracks.tracks)
        tracks.emplace_back(t.name, t.track);
    if (args.has("--curves")) {
        const NamedTracks curves = curveTracks(opened, io);
        tracks.insert(tracks.end(), curves.begin(), curves.end());
    }
    // This is a notice and not a failure: the outputs asked for are still made and the status
    // stays 0.
    if (tracks.empty())
        io.err << "zfproj: " << opened.path << " names no sync track (and --curves found no curve of a labelled node)\n";
    if (args.has("-o")) {
        const TempoMap& tempo = builtinTempoMap();
        // The editor's length comes from the built-in tempo map, not from the last key. 100 bars
        // of 4 beats at 8 rows a beat would give 3200 rows.
        const auto rows = static_cast<std::uint32_t>(tempo.bars * tempo.beatsPerBar * opened.tracks.rowsPerBeat);
        writeFile(args.value("-o"), sync::editorProjectXml(tracks, rows));
    }
    if (args.has("--tracks")) {
        // Just the last part of the prefix is kept, so a prefix of sync/demo gives the base name
        // demo under DIR.
        const std::string base = std::filesystem::path(opened.tracks.prefix).filename().string();
        const std::string folder = args.value("--tracks");
        std::error_code made;
        // A folder that already exists is no error, so an export can be repeated into the same
        // place.
        std::filesystem::create_directories(folder, made);
        if (made)
            throw ToolError(folder + ": cannot make the folder: " + made.message());
        for (const auto& [name, track] : tracks) {
            try {
                sync::saveTrackFile(folder, sync::trackFilePath(base, name), track);
            } catch (const sync::TrackFileError& e) {
                // The first track that cannot be saved ends the export; files written before it
                // stay in the folder.
                throw ToolError(e.what());
            }
        }
    }
    return 0;
}

} // namespace zf::zfproj
