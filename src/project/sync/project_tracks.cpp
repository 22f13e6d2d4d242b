/*
 * Fills the curves of a document's fields from the saved files of the sync tracks they name.
 * collect() gathers the fields by track name, readSaved() loads each file, and bakeProjectTracks()
 * converts the keys to one curve and copies it into every field that uses the track. Problems go
 * to the caller's warnings and errors with the position of a use, and the work goes on with the
 * other tracks where it can.
 */
#include "project/sync/project_tracks.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "project/sync/track_curve.h"
#include "project/sync/track_file.h"
#include "files/whole_file.h"

namespace zf::sync {

// The pointer leads into `tracks`, so it holds until that vector changes.
const ProjectTrack* ProjectTracks::find(const std::string& name) const
{
    for (const ProjectTrack& t : tracks)
        if (t.name == name)
            return &t;
    return nullptr;
}

namespace {

std::string folderOf(const std::string& sourceFile)
{
    // A bare file name has no parent path; "." makes it the current folder.
    const std::filesystem::path folder = std::filesystem::path(sourceFile).parent_path();
    return folder.empty() ? "." : folder.string();
}

// Every field with tracks, in item order, with the source position of its first use.
struct Named {
    ProjectTrack track;
    SourcePos firstUse;
};

std::map<std::string, Named> collect(doc::Document& document)
{
    std::map<std::string, Named> found;
    doc::forEachNode(document.graph, [&](doc::Node& node, int item) {
        for (std::size_t f = 0; f < node.fields.size(); ++f) {
            const doc::Field& field = node.fields[f];
            for (std::size_t c = 0; c < field.syncTracks.size(); ++c) {
                // One entry per name, however many fields share it. The position is taken from the
                // first use, while every use is recorded so that all of them receive the curve.
                auto [at, fresh] = found.try_emplace(field.syncTracks[c]);
                if (fresh) {
                    at->second.track.name = field.syncTracks[c];
                    at->second.firstUse = field.pos;
                }
                at->second.track.uses.push_back({item, f, c});
            }
        }
    });
    return found;
}

void readSaved(Named& named, const SourceReader& read, Diagnostics& warnings, Diagnostics& errors)
{
    ProjectTrack& t = named.track;
    std::string why;
    const std::optional<std::string> bytes = read(t.file, why);
    if (!bytes) {
        // Not an error: the track stays without keys and still gets a curve, so a project can be
        // compiled before its tracks have been saved.
        warnings.push_back({named.firstUse, "the sync track '" + t.name + "' has no saved file " + t.file + " (" + why +
                                                "): it holds 0 until the editor gives it keys"});
        return;
    }
    try {
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes->data());
        // If the reader throws, the assignment does not happen and the track stays empty.
        t.track = readTrackFile({data, bytes->size()}, t.file);
    } catch (const TrackFileError& e) {
        errors.push_back({named.firstUse, "the sync track '" + t.name + "': " + e.what()});
    }
}

} // namespace

ProjectTracks bakeProjectTracks(doc::Document& document, const std::string& sourceFile, const TempoMap& tempo,
                                const SourceReader& read, Diagnostics& warnings, Diagnostics& errors)
{
    ProjectTracks tracks;
    tracks.folder = folderOf(sourceFile);
    tracks.relativePrefix = std::filesystem::path(document.sync.tracks).lexically_normal().string();
    // With the source in folder "demo" and the prefix "./sync/t", relativePrefix becomes "sync/t"
    // and this one "demo/sync/t".
    tracks.prefix = (std::filesystem::path(tracks.folder) / tracks.relativePrefix).lexically_normal().string();
    tracks.rowsPerBeat = document.sync.rowsPerBeat;
    // At 120 beats a minute and 8 rows a beat this is 120 / 60 * 8 = 16 rows a second, or 0.0625
    // seconds a row.
    tracks.rowsPerSecond = tempo.beatsPerMinute / 60.0 * tracks.rowsPerBeat;
    if (document.loadingScreen)
        doc::forEachNode(*document.loadingScreen, [&](const doc::Node& node, int) {
            for (const doc::Field& field : node.fields)
                if (!field.syncTracks.empty())
                    errors.push_back({field.pos, "sync tracks drive fields of the graph, not of the loading screen"});
        });
    std::map<std::string, Named> found = collect(document);
    const std::vector<doc::Node*> items = doc::itemTable(document.graph);
    if (found.size() > maxTracks) {
        // The map is sorted by name, so this is the first track past the limit in name order, not
        // in source order. No file has been read yet, and the result goes back with an empty track
        // list.
        const Named& past = std::next(found.begin(), static_cast<std::ptrdiff_t>(maxTracks))->second;
        errors.push_back({past.firstUse, "the project names " + std::to_string(found.size()) +
                                             " sync tracks, more than the " + std::to_string(maxTracks) +
                                             " a project may have"});
        return tracks;
    }
    for (auto& [name, named] : found) {
        named.track.file = trackFilePath(tracks.prefix, name);
        // The length is judged on the path inside the source's folder, so the verdict does not
        // depend on where the project lies on disk. A refused track is left out of the result and
        // its fields keep their curves.
        const std::string tooLong = pathPartTooLong(trackFilePath(tracks.relativePrefix, name));
        if (!tooLong.empty()) {
            errors.push_back({named.firstUse, "the sync track '" + name + "' cannot be saved: " + tooLong});
            continue;
        }
        readSaved(named, read, warnings, errors);
        doc::Curve curve;
        try {
            curve = trackCurve(named.track.track, tracks.secondsPerRow());
        } catch (const std::runtime_error& e) {
            errors.push_back({named.firstUse, "the sync track '" + name + "' (" + named.track.file + "): " + e.what()});
            // Falls back to a track without keys, so the fields and the track table agree even
            // after the error.
            named.track.track = Track();
            curve = trackCurve(named.track.track, tracks.secondsPerRow());
        }
        for (const TrackUse& use : named.track.uses) {
            doc::Curve& target = items[static_cast<std::size_t>(use.item)]->fields[use.field].curves[use.component];
            // The assignment would overwrite the position with that of the shared curve; the
            // field's own place in the source is put back.
            const SourcePos pos = target.pos;
            target = curve;
            target.pos = pos;
        }
        // Moved last, since the loop above still reads the uses. Going through the map keeps the
        // list sorted by name.
        tracks.tracks.push_back(std::move(named.track));
    }
    return tracks;
}

} // namespace zf::sync
