/*
 * Flattens a source and the files it includes into one text, and keeps a map from the flattened
 * lines back to where they were written. expandIncludes first looks for an include line; without
 * one the text passes through and the map stays empty, which SourceMap reads as "lines are where
 * they were". Otherwise Expander recurses through the files, adding one map entry per output line.
 * Diagnostics made against the flattened text then go through locate to get their own file, line
 * and column.
 */
#include "project/text_format/source_includes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace zf {

int SourceMap::addFile(const std::string& name)
{
    files_.push_back(name);
    return static_cast<int>(files_.size()) - 1;
}

// Translate a diagnostic once: one from the main file keeps an empty file name, so a second call
// would map its already mapped line again.
void SourceMap::locate(Diagnostic& d) const
{
    if (d.pos.line < 1 || d.pos.line > static_cast<int>(lines_.size()) || !d.file.empty())
        return;
    const Line& from = lines_[static_cast<std::size_t>(d.pos.line) - 1];
    d.pos.line = from.line;
    // Takes off the spaces the expansion put in front: with indent 4, column 7 becomes 3. A column
    // inside those spaces stays as it is.
    if (d.pos.column > from.indent)
        d.pos.column -= from.indent;
    if (from.file != 0)
        d.file = files_[static_cast<std::size_t>(from.file)];
}

SourceMap::Line SourceMap::origin(int line) const
{
    if (lines_.empty() || line < 1 || line > static_cast<int>(lines_.size()))
        return {0, line, 0};
    return lines_[static_cast<std::size_t>(line) - 1];
}

// Gives 0 for a line with no counterpart in the expanded text, such as an include line, which is
// replaced by the file's content. A file included twice has two file numbers, so each inclusion is
// found separately.
int SourceMap::expandedLine(int file, int line) const
{
    if (lines_.empty())
        return file == 0 ? line : 0;
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].file == file && lines_[i].line == line)
            return static_cast<int>(i) + 1;
    return 0;
}

void SourceMap::locate(Diagnostics& diagnostics) const
{
    for (Diagnostic& d : diagnostics)
        locate(d);
}

std::optional<std::string> readProjectFileBytes(const std::string& path, std::string& error)
{
    std::error_code code;
    const std::filesystem::file_status status = std::filesystem::status(path, code);
    // If the status cannot be had, the open below is tried anyway and supplies the error text.
    if (!code && !std::filesystem::is_regular_file(status)) {
        // Refused before opening: opening a named pipe would wait for a writer.
        error = notAFile;
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    std::string bytes;
    char block[1 << 16];
    // The last, shorter block makes read fail but still has a count, so gcount keeps the tail of
    // the file from being lost.
    while (in.read(block, sizeof block) || in.gcount() > 0) {
        bytes.append(block, static_cast<std::size_t>(in.gcount()));
        if (bytes.size() > maxProjectFileBytes) {
            error = "larger than " + std::to_string(maxProjectFileBytes >> 20) + " MiB, which no project is";
            return std::nullopt;
        }
    }
    // End of file and a read error both end the loop; only bad() tells them apart.
    if (in.bad()) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    return bytes;
}

SourceReader fileSystemReader() { return readProjectFileBytes; }

namespace {

// Some editors start a UTF-8 file with the byte-order mark; it is not part of the source.
std::string_view withoutByteOrderMark(std::string_view text)
{
    constexpr std::string_view mark = "\xEF\xBB\xBF";
    return text.substr(0, mark.size()) == mark ? text.substr(mark.size()) : text;
}

// `include "FILE"` alone on its line (a comment may follow): answers FILE.
std::optional<std::string> includedName(std::string_view line)
{
    std::size_t at = line.find_first_not_of(' ');
    if (at == std::string_view::npos || line.substr(at, 8) != "include ")
        return std::nullopt;
    at = line.find_first_not_of(' ', at + 8);
    if (at == std::string_view::npos || line[at] != '"')
        return std::nullopt;
    const std::size_t end = line.find('"', at + 1);
    if (end == std::string_view::npos)
        return std::nullopt;
    // Carriage return is skipped for files with CRLF line ends. Other text after the closing quote
    // makes this an ordinary line, left in the text.
    const std::size_t rest = line.find_first_not_of(" \r", end + 1);
    if (rest != std::string_view::npos && line[rest] != '#')
        return std::nullopt;
    return std::string(line.substr(at + 1, end - at - 1));
}

class Expander {
public:
    Expander(const SourceReader& read, const std::string& mainFile, ExpandedSource& out)
        : read_(read), mainFile_(mainFile), out_(out)
    {
    }

    // `chain` holds the normalized paths of the files now open, outermost first. An empty file
    // still yields one blank line, while a final newline adds none.
    void expand(std::string_view text, const std::string& name, int indent, std::vector<std::string>& chain)
    {
        text = withoutByteOrderMark(text);
        const int file = out_.map.addFile(name);
        int number = 0;
        for (std::size_t start = 0; start < text.size() || (start == 0 && text.empty());) {
            std::size_t end = text.find('\n', start);
            if (end == std::string_view::npos)
                end = text.size();
            const std::string_view line = text.substr(start, end - start);
            ++number;
            start = end + 1;
            if (const std::optional<std::string> included = includedName(line)) {
                const int column = static_cast<int>(line.find_first_not_of(' ')) + 1;
                // Indents add up through nesting: an include at column 5 in a file already
                // indented by 4 puts its content 8 spaces in.
                include(*included, {number, column}, name, indent + column - 1, chain);
                if (end == text.size())
                    break;
                continue;
            }
            out_.text.append(static_cast<std::size_t>(indent), ' ');
            out_.text.append(line);
            out_.text += '\n';
            // Must stay paired with the newline appended above, since a line's position in the map
            // is its expanded line number.
            out_.map.add(file, number, indent);
            if (end == text.size())
                break;
        }
    }

private:
    void include(const std::string& target, SourcePos at, const std::string& from, int indent,
                 std::vector<std::string>& chain)
    {
        // Always throws, so the code after each call may rely on the check having passed, as the
        // use of *text does.
        const auto fail = [&](const std::string& message) {
            throw CompileError(mainFile_, {Diagnostic{at, message, from == mainFile_ ? std::string() : from}});
        };
        const std::filesystem::path base = std::filesystem::path(from).parent_path();
        // A relative target is taken from the including file's folder. Normalizing makes "x/../a"
        // and "a" the same path, which the comparison with the chain needs.
        const std::string path = (base / target).lexically_normal().string();
        for (std::size_t i = 0; i < chain.size(); ++i)
            if (chain[i] == path) {
                // Starts at the repeated file: with main, a and b open, b including a reports "a
                // -> b -> a".
                std::string cycle;
                for (std::size_t k = i; k < chain.size(); ++k)
                    cycle += chain[k] + " -> ";
                fail("'" + target + "' includes itself: " + cycle + path);
            }
        // The main file counts, as it is the chain's first entry.
        if (static_cast<int>(chain.size()) >= maxIncludeDepth)
            fail("includes nest more than " + std::to_string(maxIncludeDepth) + " deep");
        std::string error;
        const std::optional<std::string> text = read_(path, error);
        if (!text)
            fail("cannot include '" + target + "' (" + path + "): " + error);
        if (text->find('\0') != std::string::npos)
            fail("cannot include '" + target + "' (" + path + "): it holds zero bytes, so it is a binary file, not a source");
        chain.push_back(path);
        expand(*text, path, indent, chain);
        // Popping lets the same file be included again side by side; only a file still open is a
        // cycle.
        chain.pop_back();
    }

    const SourceReader& read_;
    const std::string& mainFile_;
    ExpandedSource& out_;
};

} // namespace

ExpandedSource expandIncludes(std::string_view source, const std::string& fileName, const SourceReader& read)
{
    ExpandedSource out;
    // A mark left in place would hide an include on the first line.
    source = withoutByteOrderMark(source);
    bool includes = false;
    for (std::size_t start = 0; start <= source.size() && !includes;) {
        const std::size_t end = std::min(source.find('\n', start), source.size());
        includes = includedName(source.substr(start, end - start)).has_value();
        start = end + 1;
    }
    if (!includes) { // the text as it is, lines where they are
        out.text = source;
        out.map.addFile(fileName);
        return out;
    }
    // Starting with the main file's normalized path catches an include that leads back to it.
    // expand gets fileName unchanged, because errors compare it with mainFile_ to leave the main
    // file unnamed.
    std::vector<std::string> chain = {std::filesystem::path(fileName).lexically_normal().string()};
    Expander(read, fileName, out).expand(source, fileName, 0, chain);
    return out;
}

} // namespace zf
