#pragma once
// The sources the server knows: those the editor has open (their text as typed, never saved
// by the server) and the project sources in the editor's folders and beside the open ones.
// A source that starts with a section header is a project of its own; any other is a piece
// that projects include, checked as part of each that does.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "lsp/project_index.h"
#include "project/text_format/source_includes.h"

namespace zf::lsp {

// How far the server looks for project sources in a folder: deep enough for any project's
// layout, bounded for a folder that holds a whole disk.
inline constexpr int maxScanDepth = 4;
inline constexpr int maxScannedEntries = 4000;
inline constexpr std::size_t maxKnownSources = 400;

class Workspace {
public:
    explicit Workspace(SourceReader disk = fileSystemReader());

    void open(const std::string& path, std::string text, std::int64_t version);
    void change(const std::string& path, std::string text, std::int64_t version);
    void close(const std::string& path);
    bool isOpen(const std::string& path) const { return open_.count(path) != 0; }
    // The open text of the document, or nullptr.
    const std::string* openText(const std::string& path) const;
    const std::map<std::string, std::string>& openDocuments() const { return open_; }

    // Reads open documents as the editor has them, every other file from the disk.
    const SourceReader& reader() const { return reader_; }
    // The text of a file as reader() gives it, or "" when it cannot be read.
    std::string text(const std::string& path) const;

    // Adds the .zfp files under `folder` (to maxScanDepth levels) to the sources known.
    void scanFolder(const std::string& folder, int depth = maxScanDepth);

    // Whether the source is a project of its own (it starts with a section header).
    bool isProject(const std::string& path);
    // The projects that `path` is part of: itself when it is one, else those that include it
    // (looking beside it first when none known does). Empty for a piece nothing includes.
    std::vector<std::string> projectsOf(const std::string& path);
    // The files a project read when it was last indexed, itself first.
    const std::vector<std::string>& filesOf(const std::string& project);

    // The index of a project, or of a piece nothing includes, as the documents are now.
    const ProjectIndex& index(const std::string& path);
    // The project whose index answers requests about `path`: the first of projectsOf, or the
    // file itself.
    std::string contextOf(const std::string& path);

private:
    void edited();
    void learn(const std::string& path);

    SourceReader disk_;
    SourceReader reader_;
    std::map<std::string, std::string> open_;
    std::set<std::string> known_;
    std::set<std::string> looked_; // folders looked through for the projects of a piece
    struct Indexed {
        std::uint64_t generation = 0;
        std::unique_ptr<ProjectIndex> index;
    };
    std::map<std::string, Indexed> indexes_;
    std::map<std::string, std::vector<std::string>> files_; // project -> files it read
    std::map<std::string, std::pair<std::uint64_t, bool>> projects_; // path -> when isProject was read, its answer
    std::uint64_t generation_ = 1;
};

} // namespace zf::lsp
