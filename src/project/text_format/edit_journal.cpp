/*
 * Turns edits into a header plus length-prefixed fields and reads them back in the same order. The
 * reader moves one offset through the text, and moves it past a field after its name, length and
 * closing newline have been checked, so an error reports where the bad field starts. The journal's
 * path is worked out from the main source's path alone.
 */
#include "project/text_format/edit_journal.h"

#include <charconv>
#include <filesystem>

namespace zf {

namespace {

constexpr std::string_view header = "zentrofalk unsaved edits 1\n";

void appendField(std::string& out, std::string_view name, std::string_view value)
{
    // The length leaves out the closing newline: a base of "a" plus a newline is written as "base
    // 2", those two bytes, then one more newline.
    out += name;
    out += ' ';
    out += std::to_string(value.size());
    out += '\n';
    out += value;
    out += '\n';
}

// Reads fields in order from the text, each checked before it is taken.
class FieldReader {
public:
    FieldReader(std::string_view text, const std::string& fileName) : text_(text), fileName_(fileName) {}

    bool atEnd() const { return at_ == text_.size(); }

    void expectHeader()
    {
        if (!text_.starts_with(header))
            fail("it does not start with \"" + std::string(header.substr(0, header.size() - 1)) + "\"");
        at_ = header.size();
    }

    std::string field(std::string_view name)
    {
        const std::size_t lineEnd = text_.find('\n', at_);
        const std::string_view line = text_.substr(at_, lineEnd == std::string_view::npos ? std::string_view::npos : lineEnd - at_);
        // The size test comes before the index, which keeps name.size() inside the line. The space
        // test makes "files 3" fail when "file" is wanted.
        if (lineEnd == std::string_view::npos || !line.starts_with(name) || line.size() <= name.size() ||
            line[name.size()] != ' ')
            fail("expected '" + std::string(name) + " LENGTH'");
        std::size_t length = 0;
        const std::string_view digits = line.substr(name.size() + 1);
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), length);
        // Stopping before the last digit refuses "12x"; a length too large for size_t comes back
        // in ec.
        if (ec != std::errc() || end != digits.data() + digits.size())
            fail("the length of '" + std::string(name) + "' is not a number");
        const std::size_t start = lineEnd + 1;
        // Comparing by subtraction keeps a huge length from wrapping around in start + length.
        if (length > text_.size() - start || text_.size() - start - length < 1 || text_[start + length] != '\n')
            fail("'" + std::string(name) + "' is cut short");
        at_ = start + length + 1;
        return std::string(text_.substr(start, length));
    }

private:
    [[noreturn]] void fail(const std::string& why) const
    {
        throw JournalError(fileName_ + ": byte " + std::to_string(at_) + ": " + why);
    }

    std::string_view text_;
    // Both the text and the name are borrowed, so they must outlive the reader.
    const std::string& fileName_;
    std::size_t at_ = 0;
};

} // namespace

std::string journalText(const std::vector<JournalEntry>& entries)
{
    std::string out(header);
    for (const JournalEntry& e : entries) {
        appendField(out, "file", e.file);
        appendField(out, "base", e.base);
        appendField(out, "edited", e.edited);
    }
    return out;
}

std::vector<JournalEntry> readJournal(std::string_view text, const std::string& fileName)
{
    FieldReader in(text, fileName);
    in.expectHeader();
    std::vector<JournalEntry> entries;
    while (!in.atEnd()) {
        JournalEntry e;
        e.file = in.field("file");
        e.base = in.field("base");
        e.edited = in.field("edited");
        entries.push_back(std::move(e));
    }
    return entries;
}

std::string journalPathOf(const std::string& mainPath)
{
    const std::filesystem::path path(mainPath);
    return (path.parent_path() / ("." + path.filename().string() + ".unsaved")).string();
}

} // namespace zf
