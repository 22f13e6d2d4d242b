#pragma once
// The journal of unsaved edits: what the studio holds of each source file it changed and has
// not saved, next to the text that file had when it was read, written beside the project
// after every edit, so that a crash, a kill or a power cut loses nothing an author made. The
// next start offers the edits back; a clean save or quit removes the journal.
//
// The file is text headed by a line of its own, then per file three length-prefixed fields:
//
//     zentrofalk unsaved edits 1
//     file 14
//     projects/a.zfp
//     base 1234
//     <the text as read>
//     edited 1240
//     <the text as edited>
//
// Lengths are in bytes, each field followed by one newline, so any text (a newline at its end
// or none) goes through unchanged.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zf {

struct JournalEntry {
    std::string file;
    std::string base;   // as read, or last saved
    std::string edited; // as the studio held it
    bool operator==(const JournalEntry&) const = default;
};

struct JournalError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string journalText(const std::vector<JournalEntry>& entries);
// Throws JournalError naming `fileName` and the byte offset of the first thing it cannot read.
std::vector<JournalEntry> readJournal(std::string_view text, const std::string& fileName);

// Where the journal of the project whose main source is `mainPath` lives: beside it, hidden.
std::string journalPathOf(const std::string& mainPath);

} // namespace zf
