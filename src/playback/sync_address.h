#pragma once
// Where a sync editor listens, as --sync gives it. Apart from the client, so that a command
// line can be read without bringing the connection in.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "project/sync/sync_protocol.h"

namespace zf {

struct SyncAddress {
    std::string host = "127.0.0.1";
    std::uint16_t port = sync::defaultPort;
    std::string text() const { return host + ":" + std::to_string(port); }
};

struct SyncError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// "PORT" or "HOST:PORT" (an IPv6 address in brackets); throws SyncError saying what is wrong.
// `option` names the command-line option in messages (the same form serves --osc).
SyncAddress parseSyncAddress(std::string_view text, std::string_view option = "--sync");

} // namespace zf
