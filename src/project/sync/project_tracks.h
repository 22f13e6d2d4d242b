#pragma once
// The sync tracks a project source names (`value = sync "camera:z"`), read from their saved
// files into the curves of the fields they drive, so that the blob plays them without an
// editor. The same table tells the live link which curves to change when the editor sends
// keys.

#include <cstddef>
#include <string>
#include <vector>

#include "project/sync/sync_track.h"
#include "project/text_format/project_document.h"
#include "project/text_format/source_error.h"
#include "project/text_format/source_includes.h"
#include "project/text_format/tempo_map.h"

namespace zf::sync {

// A component of a field of the main graph that a track drives.
struct TrackUse {
    int item = 0;              // the node's item index
    std::size_t field = 0;     // the field's place in the class's layout
    std::size_t component = 0; // x, y, z ... of a vector; 0 for a single value
};

struct ProjectTrack {
    std::string name;
    std::string file; // where it is saved
    Track track;      // as read (no keys when there is no file)
    std::vector<TrackUse> uses;
};

struct ProjectTracks {
    std::string prefix;         // the saved files' path prefix, as the project resolves it
    std::string folder;         // the source's folder, which holds every saved track
    std::string relativePrefix; // the prefix inside that folder
    int rowsPerBeat = 8;
    double rowsPerSecond = 0;
    std::vector<ProjectTrack> tracks; // ordered by name: the order the editor is asked in

    double secondsPerRow() const { return 1.0 / rowsPerSecond; }
    const ProjectTrack* find(const std::string& name) const;
};

// Collects the tracks of `document` and reads each saved file (through `read`, relative to
// `sourceFile`'s folder) into the curves of the fields it drives. A missing file gives the
// track no keys (it holds 0) and a warning naming the track; a file that cannot be trusted or
// a key the blob cannot hold is an error on the field's line naming the file, and so is a
// name whose saved file's name would be too long for a file system. More than maxTracks
// tracks is an error at the field that names one too many.
ProjectTracks bakeProjectTracks(doc::Document& document, const std::string& sourceFile, const TempoMap& tempo,
                                const SourceReader& read, Diagnostics& warnings, Diagnostics& errors);

} // namespace zf::sync
