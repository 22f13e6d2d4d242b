#pragma once
// What the editor's requests look up in a project: every line of the source with its
// includes expanded, what each line is (a section header, a node, a field, a link, a clip
// ...), and where each label is defined and used. It is read from the tokens alone, so it is
// there while the source does not compile, as it mostly does not while being typed.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "project/text_format/source_includes.h"
#include "project/text_format/source_lexer.h"

namespace zf::lsp {

enum class Area { None, LoadingScreen, LoadingGraph, LoadingLinks, Graph, Links, Timeline, Settings, Sync };

enum class Role { Unread, Header, Include, Node, Field, Value, Link, Track, Clip, Binding, SyncSetting, Other };

// Labels name nodes of their own graph: the loading screen's or the main one.
enum class Scope { Main, LoadingScreen };

Scope scopeOf(Area area);

struct IndexedLine {
    const SourceLine* source = nullptr; // its tokens; columns as the expanded text has them
    int file = 0;                       // in files()
    int line = 0;                       // in its file, from 1
    int shift = 0;                      // columns it was moved right by its include
    int parent = -1;                    // the line it is indented under, or -1
    Area area = Area::None;
    Role role = Role::Unread;
    int node = -1;   // Field and Value lines: their node's line
    int typeId = 0;  // Node lines: the class, 0 when it names none
    int field = -1;  // Field and Value lines: the field's index in the class's layout, or -1
};

struct LabelUse {
    std::string label;
    Scope scope = Scope::Main;
    int line = 0;   // in lines()
    int column = 0; // from 1, in the expanded text
    bool definition = false;
};

class ProjectIndex {
public:
    // The source at `rootPath` (its text through `read`) with its includes; a source whose
    // includes cannot be followed is indexed alone. `standalone` says the file is a piece of a
    // project that no project in sight includes: its top level is taken as the graph's nodes
    // or as links, whichever its first line reads as.
    ProjectIndex(const std::string& rootPath, const SourceReader& read, bool standalone = false);

    const std::vector<std::string>& files() const { return files_; }
    // The index of the file in files(), or -1.
    int fileIndex(std::string_view path) const;

    const std::vector<IndexedLine>& lines() const { return lines_; }
    const std::vector<LabelUse>& labels() const { return labels_; }
    // The text of line `line` (from 1) of the expanded text.
    std::string_view expandedText(int line) const;
    // The text of line `line` of file `file` as the index read it, or "" when it is not there.
    std::string_view fileText(int file, int line) const;
    // The line of the expanded text that holds line `line` of `file`, or 0.
    int expandedLine(int file, int line) const { return map_.expandedLine(file, line); }

    // The line with tokens at (file, line), or -1.
    int lineAt(int file, int line) const;
    // The line a line at expanded line `expanded`, indented `indent` columns, would be under; -1
    // for the top level.
    int parentFor(int expanded, int indent) const;
    // The token of line `line` that covers column `column` (from 1, expanded), or -1.
    int tokenAt(int line, int column) const;
    // The label use covering that column of that line, or nullptr.
    const LabelUse* labelAt(int line, int column) const;
    const LabelUse* definition(std::string_view label, Scope scope) const;
    std::vector<const LabelUse*> uses(std::string_view label, Scope scope) const;
    // Whether the index reads a piece that no project includes, alone.
    bool standalone() const { return standalone_; }
    // How far line `expanded` of the expanded text is moved right by its include.
    int shiftAt(int expanded) const { return map_.origin(expanded).indent; }
    // Every sync track name the project's fields name, each once, in order.
    const std::vector<std::string>& syncTracks() const { return syncTracks_; }

private:
    void classify(std::size_t i, int parent);
    void addUses(std::size_t i);

    std::string text_;
    std::vector<std::string_view> textLines_;
    SourceMap map_;
    std::vector<std::string> files_;
    SourceText source_;
    std::vector<IndexedLine> lines_;
    std::vector<int> byExpanded_; // expanded line -> index in lines_, or -1
    std::vector<LabelUse> labels_;
    std::vector<std::string> syncTracks_;
    bool standalone_ = false;
};

} // namespace zf::lsp
