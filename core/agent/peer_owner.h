#pragma once

#include <sys/socket.h>

#include <cstdint>
#include <optional>
#include <string_view>

namespace qor_editor::agent {

// The uid that owns the socket at the other end of one of our loopback
// connections, as the kernel lists it in /proc/net/tcp and /proc/net/tcp6.
// `ours` and `peer` are the accepted socket's own and peer addresses; the
// socket sought is the one bound to `peer` and connected to `ours`.

// Looks the socket up in the text of one such table. Empty when it is not
// listed, or when two listed entries disagree on the owner.
std::optional<std::uint32_t> socketOwnerInTable(std::string_view table, const sockaddr& ours,
                                                const sockaddr& peer);

// Asks the kernel's socket diagnostics for that one socket, and reads the
// tables when it gives no clear answer; empty when the owner cannot be told
// (not Linux, no /proc, the peer already gone).
std::optional<std::uint32_t> peerSocketOwner(const sockaddr& ours, const sockaddr& peer);
// The tables alone.
std::optional<std::uint32_t> tableSocketOwner(const sockaddr& ours, const sockaddr& peer);

// Whether the peer socket belongs to the user this process runs as; a peer
// whose owner cannot be told is not.
bool peerIsOwnUser(const sockaddr& ours, const sockaddr& peer);

}  // namespace qor_editor::agent
