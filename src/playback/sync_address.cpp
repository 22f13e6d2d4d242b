/*
 * Splits an option's text into host and port and refuses whatever is not used up completely. A
 * text without a colon is a port alone and keeps the default host.
 */
#include "playback/sync_address.h"

#include <charconv>

namespace zf {

SyncAddress parseSyncAddress(std::string_view text, std::string_view option)
{
    SyncAddress address;
    std::string_view port = text;
    // The last colon, so "[::1]:9000" splits into "[::1]" and "9000"; the brackets are then taken
    // off.
    const std::size_t colon = text.rfind(':');
    if (colon != std::string_view::npos) {
        std::string_view host = text.substr(0, colon);
        if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
            host = host.substr(1, host.size() - 2);
        if (host.empty())
            throw SyncError(std::string(option) + " '" + std::string(text) + "': no host before the ':'");
        address.host = host;
        port = text.substr(colon + 1);
    }
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    // Comparing `end` refuses trailing text such as "9000x", which from_chars alone would accept
    // as 9000.
    if (port.empty() || ec != std::errc() || end != port.data() + port.size() || value == 0 || value > 65535)
        throw SyncError(std::string(option) + " '" + std::string(text) + "': the port must be a number from 1 to 65535");
    address.port = static_cast<std::uint16_t>(value);
    return address;
}

} // namespace zf
