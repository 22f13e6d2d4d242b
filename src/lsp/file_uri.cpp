/*
 * Converts between file URIs and absolute paths one byte at a time, using percent escapes. A path
 * that starts with a slash and holds no zero byte comes back unchanged after a round trip.
 */
#include "lsp/file_uri.h"

namespace zf::lsp {

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool keptInPath(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

} // namespace

std::optional<std::string> pathOfUri(std::string_view uri)
{
    constexpr std::string_view scheme = "file://";
    if (uri.substr(0, scheme.size()) != scheme)
        return std::nullopt;
    std::string_view rest = uri.substr(scheme.size());
    if (rest.substr(0, 9) == "localhost")
        rest.remove_prefix(9);
    // Only an empty host or localhost leaves a slash in front here; any other host is refused.
    if (rest.empty() || rest.front() != '/')
        return std::nullopt;
    std::string path;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '?' || rest[i] == '#')
            break;
        if (rest[i] != '%') {
            path += rest[i];
            continue;
        }
        // Both digits must lie inside the text, so a trailing %2 fails, and %00 is refused as
        // well. For %2F the result is 2 * 16 + 15 = 47, a slash.
        const int high = i + 2 < rest.size() ? hexDigit(rest[i + 1]) : -1;
        const int low = i + 2 < rest.size() ? hexDigit(rest[i + 2]) : -1;
        if (high < 0 || low < 0 || (high == 0 && low == 0))
            return std::nullopt;
        path += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return path;
}

std::string uriOfPath(std::string_view path)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const char c : path) {
        // Unsigned, because a negative char would shift to a negative index; byte 195 gives digits
        // 12 and 3, written %C3.
        const auto byte = static_cast<unsigned char>(c);
        if (keptInPath(byte)) {
            uri += c;
        } else {
            uri += '%';
            uri += digits[byte >> 4];
            uri += digits[byte & 15];
        }
    }
    return uri;
}

} // namespace zf::lsp
