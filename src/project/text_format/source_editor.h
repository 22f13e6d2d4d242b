#pragma once
// SourceEditor: hand edits of a project written back into its source files, changing only the
// tokens they affect: a field's constant or text, a key's time and value, a clip's times.
// Comments, spacing and the order of everything else stay as they were; a field the source
// leaves out is inserted where its class's field order puts it; a node written in an included
// file is edited in that file. After every edit the project is compiled again (and the edit refused
// when it would not compile), and every edit can be undone and redone.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "project/text_format/class_layouts.h"
#include "project/text_format/edit_journal.h"
#include "project/text_format/project_compiler.h"

namespace zf {

class SourceEditor {
public:
    // Reads `mainPath` and the files it includes through `read`, and compiles them. Throws
    // CompileError as compileProject does.
    SourceEditor(std::string mainPath, SourceReader read = fileSystemReader());

    // Item indices, field indices (the class's layout order) and clips are those of compiled().
    // Each throws std::invalid_argument for something that is not there, or not of that kind,
    // and CompileError (the text left as it was) for an edit the project refuses.
    void setConstant(int item, std::size_t field, const std::vector<std::int32_t>& numbers);
    // Times and values in fixed24 steps. A time is written in the notation of the time it
    // replaces (time_notation.h), a value as the shortest decimal of its step. A time or value
    // whose step does not change keeps its token byte for byte (a value typed as 6.2832 stays
    // so through a time-only move), and an edit that changes neither writes nothing.
    void setKey(int item, std::size_t field, std::size_t component, std::size_t key, std::int32_t time,
                std::int32_t value);
    void setClipTimes(std::size_t track, std::size_t clip, std::int32_t start, std::int32_t end);
    // A new key line "key TIME VALUE" among the curve's keys, in time order, indented as they
    // are, its time in the notation of the key before it (of the first key when it comes
    // first); a key's line taken out (a curve keeps at least one key); a key's interpolation
    // kinds and tension, bias and continuity written after its time and value (which stay as
    // written).
    void addKey(int item, std::size_t field, std::size_t component, std::int32_t time, std::int32_t value);
    void removeKey(int item, std::size_t field, std::size_t component, std::size_t key);
    void setKeyShape(int item, std::size_t field, std::size_t component, std::size_t key, const doc::Key& shape);
    // A field's value as written after its `=` becomes `text` (one line: an expression, a
    // number, `link LABEL`...); a field the source leaves out is written with it. A field whose
    // value runs over the lines under it (a curve, a picture's rows) is not one line of text.
    void setFieldText(int item, std::size_t field, const std::string& text);
    // The text after the `=` of a field written as an expression (field_expression.h), as
    // written; nothing for a field left out or written otherwise.
    std::optional<std::string> expressionText(int item, std::size_t field) const;

    // A structural edit (graph_edits.h): each file given becomes that text, as one step that
    // undo takes back whole. Throws CompileError, the texts left as they were, when the
    // project does not compile so.
    // `accept`, when given, looks at the project compiled so and throws std::invalid_argument
    // to refuse it, which leaves everything as it was too.
    using Acceptance = std::function<void(const CompiledProject&)>;
    void replaceTexts(const std::map<std::string, std::string>& texts, const Acceptance& accept = {});

    bool undo();
    bool redo();

    // The files read again after they changed on disk. Unsaved edits are carried over where
    // their lines are still found (see edit_merge.h). When one is not, nothing is read:
    // `lost` names those edits and `conflicts` (also diskConflicts()) holds the disk's text of
    // their files, for the author to settle with takeDiskText or overwriteDisk.
    // The undo history is carried over the same way, newest first, as far as each step can
    // still be placed; the steps from the first that cannot are dropped and counted. Redo
    // starts afresh. Throws CompileError when the files on disk do not compile; when they do
    // but not with the edits carried over, the disk's text is kept and every edit lost.
    struct Reread {
        int kept = 0;
        std::vector<std::string> lost;
        std::map<std::string, std::string> conflicts;
        int undoDropped = 0;
    };
    Reread reread();

    // The files whose text differs from what was read or last saved.
    std::vector<std::string> unsaved() const;
    // Writes each of them through `write` (path, text). Before a file is written its bytes on
    // disk are compared with what was last read or saved: a file changed there meanwhile
    // gets the unsaved edits merged into the disk's text (see edit_merge.h), and is written
    // so when every edit is placed and the result compiles; otherwise it is not written and
    // its edits are named as conflicts, to be settled by takeDiskText or overwriteDisk.
    using Writer = std::function<void(const std::string& path, const std::string& text)>;
    struct Saved {
        std::vector<std::string> written;   // paths written
        std::vector<std::string> merged;    // of those, the ones whose disk text had changed
        std::vector<std::string> conflicts; // "FILE line N: OLD -> NEW", or why a merge failed
    };
    Saved save(const Writer& write);
    // The files a save found changed on disk and could not merge into.
    const std::map<std::string, std::string>& diskConflicts() const { return conflicts_; }
    // Settles the conflicts by taking the disk's text of each file (the edits there are gone,
    // an undo brings them back) or by writing the editor's text over it (an undo then brings
    // the disk's text back, unsaved). Taking the disk's text throws CompileError, changing
    // nothing, when it does not compile.
    void takeDiskText();
    std::vector<std::string> overwriteDisk(const Writer& write);

    // What a journal holds of the unsaved edits: each unsaved file as read and as edited.
    std::vector<JournalEntry> journal() const;
    // A journal's edits put back into the files as they are now: a file unchanged since the
    // journal's base takes its edited text; one changed meanwhile gets the edits merged in
    // (see edit_merge.h), `lost` naming what could not be placed. Each file's restore is one
    // edit that can be undone.
    Reread restore(const std::vector<JournalEntry>& entries);
    // Counts every change of the texts held (edits, undo, redo, rereads, saves), so that a
    // caller notices one without comparing texts.
    std::uint64_t revision() const { return revision_; }

    const CompiledProject& compiled() const { return compiled_; }
    // Every file of the project as edited, by path; the main file first in files().
    const std::map<std::string, std::string>& texts() const { return texts_; }
    const std::vector<std::string>& files() const { return files_; }

private:
    // One change of one file: `length` bytes at `offset` become `text`. An edit of several
    // files is several changes on the undo stack, each but the one applied first marked
    // `continues`: applying it goes on with the change below it.
    struct Change {
        std::string file;
        std::size_t offset = 0;
        std::size_t length = 0;
        std::string text;
        bool continues = false;
    };
    struct Place {
        std::string file;
        int line = 0; // in that file, from 1
    };

    Place placeOf(SourcePos expanded) const;
    std::size_t lineStart(const std::string& file, int line) const;
    std::string_view lineText(const Place& place) const;
    // Tokens `first` to `last` of the line become `text`.
    Change replaceTokens(const Place& place, std::size_t first, std::size_t last, const std::string& text) const;
    std::string gapBetween(const Place& place, std::size_t before, std::size_t after) const;
    std::string tokenText(const Place& place, std::size_t index) const;
    void replaceChangedTokens(const Place& place, const std::vector<std::pair<std::size_t, std::string>>& tokens);
    Change insertField(const doc::Node& node, std::size_t field, const std::string& line) const;
    const doc::Curve& curve(int item, std::size_t field, std::size_t component) const;
    std::pair<const doc::Field&, const LayoutField&> fieldOf(int item, std::size_t field) const;
    const doc::Node& node(int item) const;
    void apply(Change change, bool record);
    void replaceWhole(const std::string& file, const std::string& text);
    bool step(std::vector<Change>& from, std::vector<Change>& to);
    void compile();

    std::string mainPath_;
    SourceReader read_;
    std::vector<std::string> files_;
    std::map<std::string, std::string> texts_;
    std::map<std::string, std::string> saved_;
    std::map<std::string, std::string> conflicts_; // file -> its text on disk
    CompiledProject compiled_;
    std::vector<Change> undo_, redo_;
    std::uint64_t revision_ = 0;
};

} // namespace zf
