/*
 * Keeps the text of open documents, works out which sources are projects, and caches an index for
 * each path asked about. Sources are read through reader_, so an open document's text hides its
 * disk copy. Opening, changing or closing a document only raises generation_; a cached index
 * remembers the generation it was built at and is rebuilt at the next request that finds it
 * behind. projectsOf ties this together: it tests the known sources with isProject and searches
 * the file lists that indexing leaves in files_.
 */
#include "lsp/workspace.h"

#include <algorithm>
#include <filesystem>

#include "project/text_format/source_lexer.h"
#include "project/text_format/vocabulary.h"

namespace zf::lsp {

namespace {

bool isSectionWord(std::string_view word)
{
    for (std::string_view w : sectionWords)
        if (w == word)
            return true;
    return false;
}

} // namespace

Workspace::Workspace(SourceReader disk) : disk_(std::move(disk))
{
    // The lambda holds `this`, so the Workspace must stay at one address for as long as the reader
    // is used.
    reader_ = [this](const std::string& path, std::string& error) -> std::optional<std::string> {
        if (const std::string* text = openText(path))
            return *text;
        return disk_(path, error);
    };
}

void Workspace::open(const std::string& path, std::string text, std::int64_t)
{
    open_[path] = std::move(text);
    // An answer read from the disk may not hold for the editor's text, so it is dropped.
    projects_.erase(path);
    learn(path);
    edited();
}

void Workspace::change(const std::string& path, std::string text, std::int64_t)
{
    // projects_ can stay as it is: isProject reads an open document again once generation_ has
    // moved on.
    open_[path] = std::move(text);
    edited();
}

void Workspace::close(const std::string& path)
{
    open_.erase(path);
    // A closed document's answer is never refreshed by generation, so the one taken from the
    // editor's text has to go for the disk to be read.
    projects_.erase(path);
    edited();
}

const std::string* Workspace::openText(const std::string& path) const
{
    const auto it = open_.find(path);
    return it == open_.end() ? nullptr : &it->second;
}

std::string Workspace::text(const std::string& path) const
{
    std::string error;
    return reader_(path, error).value_or(std::string());
}

void Workspace::edited() { ++generation_; }

void Workspace::learn(const std::string& path)
{
    if (known_.size() < maxKnownSources)
        known_.insert(path);
}

void Workspace::scanFolder(const std::string& folder, int depth)
{
    namespace fs = std::filesystem;
    std::error_code code;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, code);
    int entries = 0;
    for (; !code && it != fs::recursive_directory_iterator(); it.increment(code)) {
        if (++entries > maxScannedEntries || known_.size() >= maxKnownSources)
            break;
        const fs::path& path = it->path();
        const std::string name = path.filename().string();
        // Entries directly in `folder` have depth 0, so a limit of 1 enters no subfolder, and the
        // default of 4 reads files up to three folders down.
        if (it->is_directory(code)) {
            // Hidden folders and build trees hold no sources of ours.
            if (it.depth() + 1 >= depth || name.starts_with(".") || name.starts_with("build"))
                it.disable_recursion_pending();
            continue;
        }
        if (path.extension() == ".zfp" && it->is_regular_file(code))
            learn(path.lexically_normal().string());
    }
}

bool Workspace::isProject(const std::string& path)
{
    // A file on the disk is read once; an open document again after every change.
    auto& [generation, answer] = projects_[path];
    // A new map entry starts at generation 0, while generation_ starts at 1, so 0 means the source
    // was never read.
    if (generation == 0 || (isOpen(path) && generation != generation_)) {
        Diagnostics ignored;
        const SourceText source = lexSource(text(path), ignored);
        answer = !source.topLevel.empty() && isSectionWord(source.lines[source.topLevel.front()].tokens[0].text);
        generation = generation_;
    }
    return answer;
}

const std::vector<std::string>& Workspace::filesOf(const std::string& project)
{
    // What a project includes changes seldom: it is learnt again whenever the project is
    // indexed, which every change of the project itself does.
    const auto it = files_.find(project);
    if (it != files_.end())
        return it->second;
    index(project);
    return files_[project];
}

std::vector<std::string> Workspace::projectsOf(const std::string& path)
{
    if (isProject(path))
        return {path};
    const auto including = [&] {
        std::vector<std::string> out;
        // The set is sorted by path, so the result is too, and contextOf picks the same project
        // each time for the same sources.
        for (const std::string& source : known_) {
            if (source == path || !isProject(source))
                continue;
            const std::vector<std::string>& files = filesOf(source);
            if (std::find(files.begin(), files.end(), path) != files.end())
                out.push_back(source);
        }
        return out;
    };
    std::vector<std::string> found = including();
    if (found.empty()) {
        // Projects keep their pieces in a folder beside them, or with them.
        const std::filesystem::path folder = std::filesystem::path(path).parent_path();
        const std::size_t before = known_.size();
        // For a/parts/x.zfp these are a/parts and a, without their subfolders. looked_ lets each
        // be searched once, so later requests for an orphan piece cost no disk walk.
        for (const std::filesystem::path& near : {folder, folder.parent_path()})
            if (looked_.insert(near.string()).second)
                scanFolder(near.string(), 1);
        if (known_.size() != before)
            found = including();
    }
    return found;
}

std::string Workspace::contextOf(const std::string& path)
{
    const std::vector<std::string> projects = projectsOf(path);
    return projects.empty() ? path : projects.front();
}

const ProjectIndex& Workspace::index(const std::string& path)
{
    Indexed& entry = indexes_[path];
    // Any edit outdates every index, since the edited document may be one that the project
    // includes. Rebuilding destroys the old index, so a returned reference must not be kept across
    // an edit.
    if (!entry.index || entry.generation != generation_) {
        entry.index = std::make_unique<ProjectIndex>(path, reader_, !isProject(path));
        entry.generation = generation_;
        files_[path] = entry.index->files();
    }
    return *entry.index;
}

} // namespace zf::lsp
