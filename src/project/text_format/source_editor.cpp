/*
 * Holds a project's sources in memory and edits them by small text changes that have to compile.
 * An editing call finds its tokens or lines through the positions of the last compile, builds a
 * Change of one byte range and hands it to apply(), which compiles again and puts the old bytes
 * back on an error. References into the document and views of a line are therefore stale once a
 * change is applied. `texts_` is the working state and `saved_` what was last read from or written
 * to disk, while undo and redo keep inverse changes that fit only the text they were made against.
 * Saving, rereading and restoring carry edits over disk changes with mergeEdits.
 */
#include "project/text_format/source_editor.h"

#include <algorithm>
#include <span>
#include <stdexcept>

#include "project/text_format/class_layouts.h"
#include "project/text_format/edit_merge.h"
#include "project/text_format/field_expression.h"
#include "project/text_format/source_lexer.h"
#include "project/text_format/source_numbers.h"
#include "project/text_format/source_printer.h"
#include "project/text_format/tempo_map.h"
#include "project/text_format/time_notation.h"

namespace zf {

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// A request that does not fit the document throws std::invalid_argument; an edit whose result does
// not compile throws CompileError instead.
[[noreturn]] void refuse(const std::string& why) { throw std::invalid_argument(why); }

// Where the token that starts at byte `at` of `line` ends.
std::size_t tokenEnd(std::string_view line, std::size_t at)
{
    if (at >= line.size())
        return at;
    const char c = line[at];
    if (c == '"') {
        std::size_t i = at + 1;
        // A backslash takes the next byte with it, so an escaped quote does not close the string.
        // This can step past the end of an unclosed string, hence the std::min below.
        while (i < line.size() && line[i] != '"')
            i += line[i] == '\\' ? 2 : 1;
        return std::min(i + 1, line.size());
    }
    if (c == '#')
        return std::min(at + 9, line.size()); // a colour: # and eight hex digits
    if (c == '=' || c == ':' || c == '(' || c == ')' || c == ',')
        return at + 1;
    std::size_t i = at;
    // A bare word stops at '\r' as well, so replacing the last token of a line that ends in "\r\n"
    // leaves the '\r' in place.
    while (i < line.size() && std::string_view(" \t=:(),#\r").find(line[i]) == std::string_view::npos)
        ++i;
    return i;
}

// The tokens of one line as the lexer reads it.
SourceLine lexLine(std::string_view line)
{
    Diagnostics ignored;
    const SourceText text = lexSource(line, ignored);
    if (text.lines.empty())
        refuse("the source line changed under the editor");
    return text.lines.front();
}

} // namespace

SourceEditor::SourceEditor(std::string mainPath, SourceReader read) : mainPath_(std::move(mainPath))
{
    std::string error;
    const std::optional<std::string> text = read(mainPath_, error);
    if (!text)
        throw CompileError(mainPath_, {Diagnostic{{}, "cannot read the project: " + error}});
    texts_[mainPath_] = *text;
    read_ = std::move(read);
    // compile() looks the main text up in `texts_`, reads the others through `read_` and adds the
    // project's files to `texts_`. The main text and the reader must be set before it, and
    // `saved_` can be filled only after it.
    compile();
    files_ = compiled_.sourceMap.files();
    for (const std::string& file : files_)
        saved_[file] = texts_.at(file);
}

namespace {

// The undo steps, each a change that takes the texts one step back, carried onto the texts as
// they are after a reread: newest first, each step's difference placed into the new text as
// an unsaved edit is (see edit_merge.h) and kept as a replacement of the whole file. The first
// step that cannot be placed ends the history there, since every older step builds on it.
template <class Change>
std::vector<Change> carriedUndo(std::map<std::string, std::string> before, const std::vector<Change>& undo,
                                std::map<std::string, std::string> after)
{
    std::vector<Change> carried;
    for (auto step = undo.rbegin(); step != undo.rend(); ++step) {
        const auto was = before.find(step->file);
        const auto now = after.find(step->file);
        // A step's offset and length are meant for the old text as it stood right after that step,
        // so they are checked against that text and not against the new one.
        if (was == before.end() || now == after.end() || step->offset + step->length > was->second.size())
            break;
        std::string older = was->second;
        older.replace(step->offset, step->length, step->text);
        // The step's effect is the difference from `was` to `older`, placed into `now`. Both texts
        // then move one step back, so the next older step again meets the text it was made for.
        const MergedEdits m = mergeEdits(was->second, older, now->second);
        if (!m.unplaced.empty())
            break;
        carried.push_back({step->file, 0, now->second.size(), m.text, step->continues});
        was->second = std::move(older);
        now->second = m.text;
    }
    // The steps were gathered newest first, while the undo list keeps its newest at the back.
    std::reverse(carried.begin(), carried.end());
    return carried;
}

} // namespace

SourceEditor::Reread SourceEditor::reread()
{
    // A second editor reads and compiles the files as they are on disk. If that throws, nothing of
    // this editor has changed yet.
    SourceEditor fresh(mainPath_, read_);
    const std::map<std::string, std::string> before = texts_;
    std::map<std::string, std::string> merged = fresh.texts_;
    Reread result;
    for (const std::string& file : files_) {
        // A file without unsaved edits simply takes the disk's text, which `merged` already holds.
        if (texts_.at(file) == saved_.at(file))
            continue;
        const auto now = merged.find(file);
        if (now == merged.end()) {
            result.lost.push_back(file + ": no longer part of the project, its edits are left out");
            continue;
        }
        const MergedEdits m = mergeEdits(saved_.at(file), texts_.at(file), now->second);
        result.kept += m.placed;
        for (const std::string& line : m.unplaced)
            result.lost.push_back(file + " " + line);
        if (!m.unplaced.empty())
            result.conflicts[file] = now->second;
        now->second = m.text;
    }
    // An unsaved edit the disk's change touches is not given up: nothing is read, and the
    // author chooses (takeDiskText or overwriteDisk) as after a save that met the change.
    if (!result.conflicts.empty()) {
        conflicts_ = result.conflicts;
        result.kept = 0;
        return result;
    }
    files_ = fresh.files_;
    saved_ = fresh.saved_;
    conflicts_.clear();
    texts_ = merged;
    ++revision_;
    // The redo steps are byte ranges of the old texts and are not carried over as the undo steps
    // are.
    redo_.clear();
    try {
        compile();
    } catch (const CompileError&) {
        // A failed compile leaves `compiled_` as it was for the old texts, so the texts and the
        // compiled project are taken together from the fresh editor, where they match.
        texts_ = fresh.texts_;
        compiled_ = fresh.compiled_;
        result.lost.push_back("the edits carried over do not compile with the files as they are now: all are left out");
        result.kept = 0;
    }
    const std::size_t steps = undo_.size();
    // This comes after the fallback, so the history is fitted to the texts that were kept in the
    // end, with or without the carried edits.
    undo_ = carriedUndo(before, undo_, texts_);
    result.undoDropped = static_cast<int>(steps - undo_.size());
    return result;
}

std::vector<std::string> SourceEditor::unsaved() const
{
    std::vector<std::string> out;
    for (const std::string& file : files_)
        if (texts_.at(file) != saved_.at(file))
            out.push_back(file);
    return out;
}

SourceEditor::Saved SourceEditor::save(const Writer& write)
{
    Saved result;
    conflicts_.clear();
    for (const std::string& file : unsaved()) {
        std::string why;
        const std::optional<std::string> disk = read_(file, why);
        // The disk's text needs a merge only if it differs both from what was last known and from
        // what is about to be written. If it cannot be read, there is nothing to merge with and
        // the file is written as it stands.
        if (disk && *disk != saved_.at(file) && *disk != texts_.at(file)) {
            // Changed on disk since it was read: the edits go into the disk's text, or nowhere.
            const MergedEdits m = mergeEdits(saved_.at(file), texts_.at(file), *disk);
            for (const std::string& line : m.unplaced)
                result.conflicts.push_back(file + " " + line);
            if (!m.unplaced.empty()) {
                conflicts_[file] = *disk;
                // A file in conflict is passed over and stays unsaved, while the remaining files
                // are still written.
                continue;
            }
            try {
                // The merged text goes through a normal edit: it is compiled, can be undone, and
                // on an error the working text is back before the conflict is noted.
                replaceWhole(file, m.text);
            } catch (const CompileError& e) {
                result.conflicts.push_back(file + ": changed on disk, and with the edits merged it does not compile: " +
                                           e.what());
                conflicts_[file] = *disk;
                continue;
            }
            result.merged.push_back(file);
        }
        // `saved_` follows only after the write, so a writer that throws leaves the file counted
        // as unsaved.
        write(file, texts_.at(file));
        saved_[file] = texts_.at(file);
        ++revision_;
        result.written.push_back(file);
    }
    return result;
}

// Each entry carries the saved text beside the edited one, because restore() needs both to merge
// the edits if the file has changed in the meantime.
std::vector<JournalEntry> SourceEditor::journal() const
{
    std::vector<JournalEntry> entries;
    for (const std::string& file : unsaved())
        entries.push_back({file, saved_.at(file), texts_.at(file)});
    return entries;
}

SourceEditor::Reread SourceEditor::restore(const std::vector<JournalEntry>& entries)
{
    Reread result;
    for (const JournalEntry& e : entries) {
        const auto now = texts_.find(e.file);
        if (now == texts_.end() || std::find(files_.begin(), files_.end(), e.file) == files_.end()) {
            result.lost.push_back(e.file + ": no longer part of the project, its edits are left out");
            continue;
        }
        MergedEdits m;
        // The file is still what the edits were made on, so the edited text is taken whole and
        // counted as one placed edit.
        if (now->second == e.base) {
            m.text = e.edited;
            m.placed = 1;
        } else {
            m = mergeEdits(e.base, e.edited, now->second);
        }
        for (const std::string& line : m.unplaced)
            result.lost.push_back(e.file + " " + line);
        // The edits are already in the text, or none could be placed: no compile and no undo step.
        if (m.text == now->second)
            continue;
        // Every file is put back and compiled by itself, in the order of the entries. One that
        // fails is reported and left as it was, and the next is still tried.
        try {
            replaceWhole(e.file, m.text);
            result.kept += m.placed;
        } catch (const CompileError& error) {
            result.lost.push_back(e.file + ": with the edits put back it does not compile (" + error.what() + ")");
        }
    }
    return result;
}

// The whole text of `file` becomes `text`, as one edit that can be undone.
void SourceEditor::replaceWhole(const std::string& file, const std::string& text)
{
    apply({file, 0, texts_.at(file).size(), text}, true);
}

void SourceEditor::takeDiskText()
{
    const std::map<std::string, std::string> disk = conflicts_;
    const std::map<std::string, std::string> before = texts_;
    // Each replaceWhole() below adds its own undo step. The depth is noted so that a failure at a
    // later file can also take back the steps of the files before it.
    const std::size_t undoDepth = undo_.size();
    try {
        for (const auto& [file, text] : disk)
            replaceWhole(file, text);
    } catch (const CompileError&) {
        texts_ = before;
        undo_.resize(undoDepth);
        compile();
        throw;
    }
    // Only when all the files have compiled do they count as equal to the disk; until then
    // `saved_` and `conflicts_` are untouched.
    for (const auto& [file, text] : disk)
        saved_[file] = text;
    ++revision_;
    conflicts_.clear();
}

std::vector<std::string> SourceEditor::overwriteDisk(const Writer& write)
{
    std::vector<std::string> written;
    // The working texts stay as they are, so nothing is compiled; what changes is the disk and
    // what counts as saved.
    for (const auto& [file, text] : conflicts_) {
        write(file, texts_.at(file));
        saved_[file] = texts_.at(file);
        ++revision_;
        // An undo brings the disk's text back, as an edit not yet saved.
        undo_.push_back({file, 0, texts_.at(file).size(), text});
        redo_.clear();
        written.push_back(file);
    }
    conflicts_.clear();
    return written;
}

// The sources are read once and edited here from then on. Everything else a compile reads
// (the sync tracks' saved files, which the sync editor writes while the studio runs) is read
// afresh each time.
void SourceEditor::compile()
{
    std::map<std::string, std::string> readNow;
    // A text held in memory wins over the disk, so a compile sees unsaved edits. What has to come
    // from the reader is noted in `readNow` until it is known whether it is a project source.
    const SourceReader fromMemory = [&](const std::string& path, std::string& error) -> std::optional<std::string> {
        if (const auto it = texts_.find(path); it != texts_.end())
            return it->second;
        std::optional<std::string> text = read_(path, error);
        if (text)
            readNow[path] = *text;
        return text;
    };
    // If this throws, the assignment does not happen: `compiled_` and `texts_` stay as they were,
    // and callers rely on that when they take a change back.
    compiled_ = compileProject(texts_.at(mainPath_), mainPath_, fromMemory);
    // A source file met for the first time, such as one that an edit has just brought in, joins
    // `texts_` and is edited in memory from here on.
    for (const std::string& file : compiled_.sourceMap.files())
        if (const auto it = readNow.find(file); it != readNow.end())
            texts_.emplace(file, std::move(it->second));
}

SourceEditor::Place SourceEditor::placeOf(SourcePos expanded) const
{
    Diagnostic d(expanded, "");
    compiled_.sourceMap.locate(d);
    return {d.file.empty() ? mainPath_ : d.file, d.pos.line};
}

std::size_t SourceEditor::lineStart(const std::string& file, int line) const
{
    const std::string& text = texts_.at(file);
    std::size_t at = text.starts_with(byteOrderMark) ? byteOrderMark.size() : 0;
    for (int n = 1; n < line; ++n) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            return text.size();
        at = end + 1;
    }
    return at;
}

// The view points into `texts_` and lasts only until that text is changed. The newline is left
// out, but a '\r' before it is included.
std::string_view SourceEditor::lineText(const Place& place) const
{
    const std::string& text = texts_.at(place.file);
    const std::size_t start = lineStart(place.file, place.line);
    const std::size_t end = text.find('\n', start);
    return std::string_view(text).substr(start, (end == std::string::npos ? text.size() : end) - start);
}

// Builds the change without applying it. `first` and `last` count from 0 and are both included. In
// "  key 4 10", token 1 alone starts at byte 6 and ends at 7, so the change has offset 6 from the
// line's start and length 1.
SourceEditor::Change SourceEditor::replaceTokens(const Place& place, std::size_t first, std::size_t last,
                                                 const std::string& text) const
{
    const std::string_view line = lineText(place);
    const SourceLine tokens = lexLine(line);
    if (last >= tokens.tokens.size())
        refuse("line " + std::to_string(place.line) + " of " + place.file + " has fewer tokens than expected");
    const auto from = static_cast<std::size_t>(tokens.tokens[first].column - 1);
    const std::size_t to = tokenEnd(line, static_cast<std::size_t>(tokens.tokens[last].column - 1));
    return {place.file, lineStart(place.file, place.line) + from, to - from, text};
}

// The text between two tokens of a line, as written.
std::string SourceEditor::gapBetween(const Place& place, std::size_t before, std::size_t after) const
{
    // The indexes are not checked here. replaceChangedTokens() asks only for gaps inside a span
    // whose last token tokenText() has already found.
    const std::string_view line = lineText(place);
    const SourceLine tokens = lexLine(line);
    const std::size_t end = tokenEnd(line, static_cast<std::size_t>(tokens.tokens[before].column - 1));
    return std::string(line.substr(end, static_cast<std::size_t>(tokens.tokens[after].column - 1) - end));
}

// Token `index` of the line as written, bytes and all.
std::string SourceEditor::tokenText(const Place& place, std::size_t index) const
{
    const std::string_view line = lineText(place);
    const SourceLine tokens = lexLine(line);
    if (index >= tokens.tokens.size())
        refuse("line " + std::to_string(place.line) + " of " + place.file + " has fewer tokens than expected");
    const auto from = static_cast<std::size_t>(tokens.tokens[index].column - 1);
    return std::string(line.substr(from, tokenEnd(line, from) - from));
}

// Tokens of a line given new text. Only the span from the first to the last token whose text
// differs from what is written is replaced, the tokens and spaces between them as written, so
// an edit of one number keeps its neighbours byte for byte; when none differs nothing is
// written and no undo step is kept.
void SourceEditor::replaceChangedTokens(const Place& place,
                                        const std::vector<std::pair<std::size_t, std::string>>& tokens)
{
    // The map sorts by token index, so its ends give the span in whatever order the tokens were
    // passed. If tokens 3 and 5 change, the span is 3 to 5 and token 4 is copied as written.
    std::map<std::size_t, std::string> changed;
    for (const auto& [index, text] : tokens)
        if (text != tokenText(place, index))
            changed[index] = text;
    if (changed.empty())
        return;
    const std::size_t first = changed.begin()->first, last = changed.rbegin()->first;
    std::string text;
    for (std::size_t i = first; i <= last; ++i) {
        if (i > first)
            text += gapBetween(place, i - 1, i);
        text += changed.count(i) ? changed.at(i) : tokenText(place, i);
    }
    apply(replaceTokens(place, first, last, text), true);
}

void SourceEditor::apply(Change change, bool record)
{
    std::string& text = texts_.at(change.file);
    // The old bytes are copied before they are overwritten, since both the rollback and the undo
    // step need them.
    const std::string old = text.substr(change.offset, change.length);
    text.replace(change.offset, change.length, change.text);
    ++revision_;
    try {
        compile();
    } catch (const CompileError&) {
        // The range to take back now has the length of the new text, not of the old one.
        text.replace(change.offset, change.text.size(), old);
        compile();
        throw;
    }
    if (record) {
        // The inverse covers the new bytes and holds the old ones: after "4" at offset 6 became
        // "12", it is offset 6, length 2, text "4". Redo goes, because its steps were made for a
        // text that has just been left.
        undo_.push_back({change.file, change.offset, change.text.size(), old});
        redo_.clear();
    }
}

// Applies the last step of `from` (its change and those it continues with), compiles once,
// and keeps the step's inverse on `to`.
bool SourceEditor::step(std::vector<Change>& from, std::vector<Change>& to)
{
    if (from.empty())
        return false;
    std::vector<Change> group;
    // `continues` ties a change to the one below it on the list. A step over three files is stored
    // as false, true, true, so popping goes on through the two marked ones and stops after the
    // first.
    do {
        group.push_back(from.back());
        from.pop_back();
    } while (group.back().continues && !from.empty());
    const std::map<std::string, std::string> before = texts_;
    std::vector<Change> inverses;
    for (const Change& change : group) {
        std::string& text = texts_.at(change.file);
        // The inverse is taken from the text just before this change goes in, so it is right even
        // when an earlier change of the group touched the same file. All but the first are marked
        // as continuing, which keeps the group together on `to`.
        inverses.push_back({change.file, change.offset, change.text.size(), text.substr(change.offset, change.length),
                            !inverses.empty()});
        text.replace(change.offset, change.length, change.text);
    }
    ++revision_;
    try {
        // The group is compiled only once it is complete, because the texts halfway through need
        // not compile.
        compile();
    } catch (const CompileError&) {
        texts_ = before;
        compile();
        // The changes were popped newest first, so they go back in reverse and `from` is as it was
        // before the call.
        from.insert(from.end(), group.rbegin(), group.rend());
        throw;
    }
    to.insert(to.end(), inverses.begin(), inverses.end());
    return true;
}

void SourceEditor::replaceTexts(const std::map<std::string, std::string>& texts, const Acceptance& accept)
{
    const std::map<std::string, std::string> before = texts_;
    std::vector<Change> inverses;
    for (const auto& [file, text] : texts) {
        const auto was = texts_.find(file);
        if (was == texts_.end())
            refuse(file + " is not a file of the project");
        if (was->second == text)
            continue;
        // Only the bytes between what the two texts share at their start and at their end.
        const std::string& old = was->second;
        // From "a 10 b" to "a 12 b" the shared start is "a 1" and the shared end " b", so the undo
        // step covers one byte and holds "0".
        std::size_t head = 0;
        while (head < old.size() && head < text.size() && old[head] == text[head])
            ++head;
        std::size_t tail = 0;
        // The shared end may not reach back into the shared start. From "aa" to "aaa" the start
        // takes both old bytes, the end takes none, and one inserted byte remains.
        while (tail < old.size() - head && tail < text.size() - head &&
               old[old.size() - 1 - tail] == text[text.size() - 1 - tail])
            ++tail;
        const std::size_t length = text.size() - head - tail;
        inverses.push_back({file, head, length, old.substr(head, old.size() - head - tail), !inverses.empty()});
        was->second = text;
    }
    if (inverses.empty())
        return;
    ++revision_;
    try {
        compile();
        // `accept` sees the project as compiled with the new texts and refuses it by throwing.
        // What it throws has to derive from std::exception to be rolled back here like a compile
        // error.
        if (accept)
            accept(compiled_);
    } catch (const std::exception&) {
        texts_ = before;
        compile();
        throw;
    }
    // The inverses go on as one group, so a single undo() takes back the change of all the files.
    undo_.insert(undo_.end(), inverses.begin(), inverses.end());
    redo_.clear();
}

bool SourceEditor::undo() { return step(undo_, redo_); }

bool SourceEditor::redo() { return step(redo_, undo_); }

// Items are numbered from 1, so 0 and negative numbers are refused. The node belongs to
// `compiled_` and is gone after the next compile.
const doc::Node& SourceEditor::node(int item) const
{
    const std::vector<const doc::Node*> items = doc::itemTable(compiled_.document.graph);
    if (item <= 0 || static_cast<std::size_t>(item) >= items.size())
        refuse("no item " + std::to_string(item));
    return *items[static_cast<std::size_t>(item)];
}

void SourceEditor::setConstant(int item, std::size_t field, const std::vector<std::int32_t>& numbers)
{
    const doc::Node& n = node(item);
    const ClassLayout* layout = OperatorCatalog::standard().layout(n.typeId);
    if (field >= n.fields.size())
        refuse("item " + std::to_string(item) + " has no field " + std::to_string(field));
    const LayoutField& entry = layout->fields[field];
    const doc::Field& f = n.fields[field];
    const bool constant = f.mode == ModeConstant && !f.expression;
    // A line of 0 marks a field that the node leaves out. Nothing is written there that a number
    // could overwrite, so the check concerns written fields only.
    if (f.pos.line != 0 && (!constant || entry.kind == BlobField::String || entry.kind == BlobField::Pixels))
        refuse("'" + entry.name + "' does not hold a number here: edit its curve, link or text instead");
    // The layout's fallback has one number per component, so its size is the count the field
    // takes.
    if (numbers.size() != entry.fallback.size())
        refuse("'" + entry.name + "' takes " + std::to_string(entry.fallback.size()) + " numbers");
    const std::string text = constantText(entry, numbers);
    // A field left out gets a line of its own. In a written one, tokens 0 and 1 are the name and
    // '=', so the value runs from token 2 to the last, and the bytes before and after it stay.
    if (f.pos.line == 0)
        apply(insertField(n, field, entry.name + " = " + text), true);
    else
        apply(replaceTokens(placeOf(f.pos), 2, lexLine(lineText(placeOf(f.pos))).tokens.size() - 1, text), true);
}

// A field of an item with its entry in the class's layout.
std::pair<const doc::Field&, const LayoutField&> SourceEditor::fieldOf(int item, std::size_t field) const
{
    // The pair refers to the compiled document and to the catalog's layout; the first of these is
    // stale after the next compile.
    const doc::Node& n = node(item);
    if (field >= n.fields.size())
        refuse("item " + std::to_string(item) + " has no field " + std::to_string(field));
    return {n.fields[field], OperatorCatalog::standard().layout(n.typeId)->fields[field]};
}

std::optional<std::string> SourceEditor::expressionText(int item, std::size_t field) const
{
    const auto [f, entry] = fieldOf(item, field);
    if (f.pos.line == 0)
        return std::nullopt;
    const Place place = placeOf(f.pos);
    const std::string_view line = lineText(place);
    const std::vector<Token> tokens = lexLine(line).tokens;
    // NAME = VALUE...
    if (tokens.size() < 3 || !isFieldExpression(entry, std::span(tokens).subspan(2)))
        return std::nullopt;
    // The text is cut from the line, from the first value token to the end of the last, so it
    // keeps the spacing the author wrote.
    const auto from = static_cast<std::size_t>(tokens[2].column - 1);
    return std::string(line.substr(from, tokenEnd(line, static_cast<std::size_t>(tokens.back().column - 1)) - from));
}

void SourceEditor::setFieldText(int item, std::size_t field, const std::string& text)
{
    const auto [f, entry] = fieldOf(item, field);
    // A line break would turn part of the value into a line of its own in the source.
    if (text.find_first_of("\r\n") != std::string::npos)
        refuse("a field's text is one line");
    const std::size_t first = text.find_first_not_of(" \t"), last = text.find_last_not_of(" \t");
    const std::string value = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    if (f.pos.line == 0) {
        apply(insertField(node(item), field, entry.name + " = " + value), true);
        return;
    }
    // Only a curve with keys of its own has lines under the field. An animated field that names
    // sync tracks passes this check, and its text is replaced on its line.
    const bool curve = f.mode == ModeAnimated && f.syncTracks.empty();
    if (curve || entry.kind == BlobField::Pixels)
        refuse("'" + entry.name + "' is written over the lines under it: edit its " + (curve ? "keys" : "rows") +
               " instead");
    const Place place = placeOf(f.pos);
    const std::size_t tokens = lexLine(lineText(place)).tokens.size();
    if (tokens < 3)
        refuse("line " + std::to_string(place.line) + " of " + place.file + " is not a field");
    Change change = replaceTokens(place, 2, tokens - 1, value);
    // Text equal to what is written is not applied, so it costs no compile, adds no undo step and
    // leaves redo alone.
    if (texts_.at(change.file).compare(change.offset, change.length, change.text) != 0)
        apply(std::move(change), true);
}

// A line for a field the node leaves out, after the fields that come before it in its class's
// order (and what is written under them), indented as the node's other fields are.
SourceEditor::Change SourceEditor::insertField(const doc::Node& n, std::size_t field, const std::string& line) const
{
    const Place nodePlace = placeOf(n.pos);
    Place after = nodePlace;
    bool afterField = false;
    // Two spaces deeper than the node is used only when none of its fields is written; otherwise
    // the indentation of a written field replaces it below.
    int indent = lexLine(lineText(nodePlace)).indent + 2;
    for (std::size_t i = 0; i < n.fields.size(); ++i) {
        if (n.fields[i].pos.line == 0)
            continue;
        const Place written = placeOf(n.fields[i].pos);
        indent = lexLine(lineText(written)).indent;
        // The last written field with a lower index wins. With fields 0, 2 and 5 written, field 3
        // goes after field 2; with only field 5 written, it goes right under the node's own line.
        if (i < field) {
            after = written;
            afterField = true;
        }
    }
    // After a field, past the lines written under it (a curve's keys, a picture's rows).
    int last = after.line;
    if (afterField) {
        Diagnostics ignored;
        // The whole file is lexed to find how far the lines under the field reach: those indented
        // deeper belong to it, and the first that is not ends them.
        const SourceText file = lexSource(texts_.at(after.file), ignored);
        const int fieldIndent = lexLine(lineText(after)).indent;
        for (const SourceLine& l : file.lines) {
            if (l.number <= after.line)
                continue;
            if (l.indent <= fieldIndent)
                break;
            last = l.number;
        }
    }
    const std::string& text = texts_.at(after.file);
    std::size_t at = lineStart(after.file, last + 1);
    std::string inserted = std::string(static_cast<std::size_t>(indent), ' ') + line + "\n";
    // At the end of a file without a final newline, the newline moves from the end of the inserted
    // line to its start. The new line does not run into the old last one, and the file still ends
    // without a newline.
    if (at == text.size() && !text.empty() && text.back() != '\n')
        inserted = "\n" + inserted.substr(0, inserted.size() - 1);
    return {after.file, at, 0, inserted};
}

void SourceEditor::setKey(int item, std::size_t field, std::size_t component, std::size_t key, std::int32_t time,
                          std::int32_t value)
{
    // Field, component and key are checked in that order, as each indexes into the one before.
    // Keys of a field with sync tracks are refused.
    const doc::Node& n = node(item);
    if (field >= n.fields.size() || component >= n.fields[field].curves.size() ||
        key >= n.fields[field].curves[component].keys.size() || !n.fields[field].syncTracks.empty())
        refuse("item " + std::to_string(item) + " has no such key");
    const doc::Key& was = n.fields[field].curves[component].keys[key];
    // key TIME VALUE ...
    const Place place = placeOf(was.pos);
    // A time or value that does not change is passed on exactly as written, so the number is not
    // reformatted. A changed time is given its old text as a model for the notation.
    const std::string timeWritten = tokenText(place, 1), valueWritten = tokenText(place, 2);
    const std::string timeNow =
        was.time == time ? timeWritten : timeText(time, timeWritten, TimeSlot::KeyTime, builtinTempoMap());
    replaceChangedTokens(place, {{1, timeNow}, {2, was.value == value ? valueWritten : formatFixed24(value)}});
}

const doc::Curve& SourceEditor::curve(int item, std::size_t field, std::size_t component) const
{
    // The curve belongs to the compiled document, so callers must finish with its keys before they
    // apply a change.
    const doc::Node& n = node(item);
    if (field >= n.fields.size() || component >= n.fields[field].curves.size() || !n.fields[field].syncTracks.empty())
        refuse("item " + std::to_string(item) + " has no such curve");
    return n.fields[field].curves[component];
}

void SourceEditor::addKey(int item, std::size_t field, std::size_t component, std::int32_t time, std::int32_t value)
{
    const std::vector<doc::Key>& keys = curve(item, field, component).keys;
    if (keys.empty())
        refuse("item " + std::to_string(item) + " has no keys to add one among");
    // The search relies on keys in ascending time and takes the first strictly later one. Adding
    // at 100 among 0, 100 and 200 therefore puts the new key after the existing 100 and before
    // 200.
    const auto later = std::find_if(keys.begin(), keys.end(), [&](const doc::Key& k) { return k.time > time; });
    // Before the first later key, or on the line after the last one.
    const Place neighbour = placeOf((later == keys.end() ? keys.back() : *later).pos);
    // Its time written as the key before it is (or the first key, when it comes first).
    const std::string like = tokenText(placeOf((later == keys.begin() ? *later : *(later - 1)).pos), 1);
    const std::string line = std::string(static_cast<std::size_t>(lexLine(lineText(neighbour)).indent), ' ') + "key " +
                             timeText(time, like, TimeSlot::KeyTime, builtinTempoMap()) + " " + formatFixed24(value) +
                             "\n";
    // The new line takes the number of the later key and pushes that key down; with no later key
    // it takes the number after the last one.
    const int at = later == keys.end() ? neighbour.line + 1 : neighbour.line;
    const std::string& text = texts_.at(neighbour.file);
    const std::size_t offset = lineStart(neighbour.file, at);
    // A last line without its newline gets one first.
    const bool unterminated = offset == text.size() && !text.empty() && text.back() != '\n';
    apply({neighbour.file, offset, 0, unterminated ? "\n" + line.substr(0, line.size() - 1) : line}, true);
}

void SourceEditor::removeKey(int item, std::size_t field, std::size_t component, std::size_t key)
{
    const std::vector<doc::Key>& keys = curve(item, field, component).keys;
    if (key >= keys.size())
        refuse("item " + std::to_string(item) + " has no such key");
    if (keys.size() == 1)
        refuse("a curve keeps at least one key: make the field a constant instead");
    const Place place = placeOf(keys[key].pos);
    // The range runs to the start of the next line, so the key's newline goes with it and no blank
    // line is left. For the last line of the file it runs to the end of the text.
    const std::size_t from = lineStart(place.file, place.line), to = lineStart(place.file, place.line + 1);
    apply({place.file, from, to - from, ""}, true);
}

void SourceEditor::setKeyShape(int item, std::size_t field, std::size_t component, std::size_t key, const doc::Key& shape)
{
    const std::vector<doc::Key>& keys = curve(item, field, component).keys;
    if (key >= keys.size())
        refuse("item " + std::to_string(item) + " has no such key");
    const Place place = placeOf(keys[key].pos);
    const std::string_view line = lineText(place);
    const SourceLine tokens = lexLine(line);
    // The word `key`, the time and the value have to be there, because the options are measured
    // from the end of the value.
    if (tokens.tokens.size() < 3)
        refuse("line " + std::to_string(place.line) + " of " + place.file + " is not a key");
    // Everything after the value, up to the last option, becomes the new options.
    const std::size_t from = tokenEnd(line, static_cast<std::size_t>(tokens.tokens[2].column - 1));
    const std::size_t to = tokenEnd(line, static_cast<std::size_t>(tokens.tokens.back().column - 1));
    const std::string options = keyOptionsText(shape);
    // The range starts right at the value's end, so the blank before the old options goes with
    // them and new options bring their own. A key without options has an empty range, which makes
    // this an insertion.
    apply({place.file, lineStart(place.file, place.line) + from, to - from, options.empty() ? "" : " " + options}, true);
}

void SourceEditor::setClipTimes(std::size_t track, std::size_t clip, std::int32_t start, std::int32_t end)
{
    const std::vector<doc::Track>& timeline = compiled_.document.timeline;
    if (track >= timeline.size() || clip >= timeline[track].clips.size())
        refuse("no clip " + std::to_string(clip) + " on track " + std::to_string(track));
    const doc::Clip& was = timeline[track].clips[clip];
    // clip LABEL from START to END ...
    const Place place = placeOf(was.pos);
    // Counting from 0, START is token 3 and END is token 5. An edge that stays the same returns
    // its written text, so it does not count as changed.
    const auto edge = [&](std::size_t token, std::int32_t before, std::int32_t now) {
        const std::string written = tokenText(place, token);
        return before == now ? written : timeText(now, written, TimeSlot::ClipEdge, builtinTempoMap());
    };
    // Both edges go in as one change. Moving a clip is thus one undo step, and a state with only
    // one edge moved is never compiled.
    replaceChangedTokens(place, {{3, edge(3, was.start, start)}, {5, edge(5, was.end, end)}});
}

} // namespace zf
