#pragma once

#include <sys/socket.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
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

// The whole text of a file of /proc; empty when it cannot be read.
std::optional<std::string> readProcTable(const char* path);

// Tells the owners of the server's peers. It asks the kernel's socket
// diagnostics for the one socket, over a netlink socket it keeps open. Their
// answer (an owner, nobody holding the socket any more, no such socket) is
// what the tables would say too, so the tables, which list every socket of
// the machine and take milliseconds to read on a busy one, are read only when
// the diagnostics do not answer at all. A flood of clients that are gone by
// the time they are accepted must not cost a table read each.
class PeerOwners {
public:
    // Gives the text of /proc/net/tcp or /proc/net/tcp6; tests count the reads.
    using TableReader = std::function<std::optional<std::string>(const char* path)>;

    explicit PeerOwners(TableReader tables = readProcTable);
    ~PeerOwners();
    PeerOwners(const PeerOwners&) = delete;
    PeerOwners& operator=(const PeerOwners&) = delete;

    // Empty when the owner cannot be told (not Linux, no /proc, the peer gone).
    std::optional<std::uint32_t> owner(const sockaddr& ours, const sockaddr& peer);
    // The tables alone.
    std::optional<std::uint32_t> tableOwner(const sockaddr& ours, const sockaddr& peer) const;
    // Whether the peer socket belongs to the user this process runs as; a
    // peer whose owner cannot be told is not.
    bool isOwnUser(const sockaddr& ours, const sockaddr& peer);

private:
    enum class Found { owner, noOwner, unlisted, failed };
    struct Diagnosis {
        Found found = Found::failed;
        std::uint32_t uid = 0;
    };
    Diagnosis diagnose(const sockaddr& local, const sockaddr& remote);
    Diagnosis ask(int family, const sockaddr& local, const sockaddr& remote);
    void closeNetlink();

    TableReader tables_;
    int netlink_ = -1;
    std::uint32_t sequence_ = 0;
    // Set by the first answer that lists a socket: from then on "no such
    // socket" means just that, and not diagnostics that cannot look.
    bool diagnosticsWork_ = false;
};

}  // namespace qor_editor::agent
