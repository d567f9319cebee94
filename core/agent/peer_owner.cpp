#include "core/agent/peer_owner.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#ifdef __linux__
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#endif

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string>

namespace qor_editor::agent {

namespace {

// An address and port as the kernel prints them: each 32-bit word of the
// address as it lies in memory, "%08X", then ":" and the port "%04X".
struct TableEnd {
    std::array<char, 32 + 1 + 4> text{};
    std::size_t size = 0;

    std::string_view view() const { return {text.data(), size}; }
};

void appendHex(TableEnd& end, std::uint32_t value, int digits) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
        end.text[end.size++] = kHex[(value >> shift) & 0xF];
    }
}

TableEnd tableEnd(const unsigned char* address, std::size_t bytes, std::uint16_t networkPort) {
    TableEnd end;
    for (std::size_t at = 0; at < bytes; at += 4) {
        std::uint32_t word = 0;
        std::memcpy(&word, address + at, 4);
        appendHex(end, word, 8);
    }
    end.text[end.size++] = ':';
    appendHex(end, ntohs(networkPort), 4);
    return end;
}

// The forms one end takes in /proc/net/tcp (an IPv4 socket) and in
// /proc/net/tcp6 (an IPv6 socket, where an IPv4 peer appears mapped).
struct EndForms {
    std::optional<TableEnd> v4;
    std::optional<TableEnd> v6;
};

EndForms formsOf(const sockaddr& address) {
    EndForms forms;
    if (address.sa_family == AF_INET) {
        sockaddr_in in{};
        std::memcpy(&in, &address, sizeof in);
        unsigned char mapped[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
        std::memcpy(mapped + 12, &in.sin_addr, 4);
        forms.v4 = tableEnd(reinterpret_cast<const unsigned char*>(&in.sin_addr), 4, in.sin_port);
        forms.v6 = tableEnd(mapped, 16, in.sin_port);
    } else if (address.sa_family == AF_INET6) {
        sockaddr_in6 in6{};
        std::memcpy(&in6, &address, sizeof in6);
        const auto* bytes = reinterpret_cast<const unsigned char*>(&in6.sin6_addr);
        forms.v6 = tableEnd(bytes, 16, in6.sin6_port);
        if (IN6_IS_ADDR_V4MAPPED(&in6.sin6_addr)) {
            forms.v4 = tableEnd(bytes + 12, 4, in6.sin6_port);
        }
    }
    return forms;
}

bool sameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
        if (upper(a[i]) != upper(b[i])) {
            return false;
        }
    }
    return true;
}

std::string_view nextField(std::string_view& line) {
    std::size_t start = 0;
    while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) {
        ++start;
    }
    std::size_t end = start;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t') {
        ++end;
    }
    std::string_view field = line.substr(start, end - start);
    line.remove_prefix(end);
    return field;
}

// "06" is TIME_WAIT: what is left of a closed socket, listed with uid 0.
constexpr std::string_view kTimeWait = "06";
// Inode 0: no process holds the socket any more (a closed socket still
// finishing, or a time-wait entry, which lists uid 0 whoever made it).
constexpr std::string_view kNoInode = "0";

std::optional<std::uint32_t> ownerIn(std::string_view table, std::string_view local, std::string_view remote) {
    std::optional<std::uint32_t> owner;
    while (!table.empty()) {
        const std::size_t lineEnd = table.find('\n');
        std::string_view line = table.substr(0, lineEnd);
        table.remove_prefix(lineEnd == std::string_view::npos ? table.size() : lineEnd + 1);
        std::array<std::string_view, 10> fields;
        for (auto& field : fields) {
            field = nextField(line);
        }
        // sl, local, remote, state, tx:rx queues, timer, retransmits, uid, timeout, inode
        if (!sameText(fields[1], local) || !sameText(fields[2], remote) || fields[3] == kTimeWait ||
            fields[9] == kNoInode) {
            continue;
        }
        std::uint32_t uid = 0;
        const std::string_view text = fields[7];
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), uid);
        if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
            return std::nullopt;
        }
        if (owner && *owner != uid) {
            return std::nullopt;
        }
        owner = uid;
    }
    return owner;
}

std::optional<std::string> readProcFile(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    std::string text;
    char buffer[65536];
    // a sane bound: the tables of a busy machine run to a few megabytes
    constexpr std::size_t kMaxBytes = std::size_t{64} << 20;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 || text.size() + static_cast<std::size_t>(n) > kMaxBytes) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

}  // namespace

std::optional<std::uint32_t> socketOwnerInTable(std::string_view table, const sockaddr& ours,
                                                const sockaddr& peer) {
    const EndForms local = formsOf(peer);
    const EndForms remote = formsOf(ours);
    // An IPv4 table lists only IPv4 forms and an IPv6 table only 32-digit
    // addresses, so trying both forms on one table cannot match wrongly.
    for (const auto& [l, r] : {std::pair{local.v4, remote.v4}, std::pair{local.v6, remote.v6}}) {
        if (l && r) {
            if (auto owner = ownerIn(table, l->view(), r->view())) {
                return owner;
            }
        }
    }
    return std::nullopt;
}

#ifdef __linux__
namespace {

// The kernel's socket diagnostics answer for exactly one socket, by its
// address pair, with the owner the tables list: the tables are read in full
// (milliseconds on a machine with thousands of sockets), this is one request.
// Empty when the answer is not there or not clear; the tables decide then.
std::optional<std::uint32_t> diagnosedOwner(const sockaddr& ours, const sockaddr& peer) {
    struct Request {
        nlmsghdr header;
        inet_diag_req_v2 body;
    };
    // the sought socket is bound to the peer's address and connected to ours
    auto fill = [](inet_diag_sockid& id, const sockaddr& local, const sockaddr& remote, int family) {
        auto place = [family](const sockaddr& address, __be16& port, __be32* words) {
            if (address.sa_family == AF_INET) {
                sockaddr_in in{};
                std::memcpy(&in, &address, sizeof in);
                port = in.sin_port;
                if (family == AF_INET) {
                    std::memcpy(words, &in.sin_addr, 4);
                } else {
                    const unsigned char prefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
                    std::memcpy(words, prefix, 12);
                    std::memcpy(reinterpret_cast<unsigned char*>(words) + 12, &in.sin_addr, 4);
                }
                return true;
            }
            if (address.sa_family == AF_INET6 && family == AF_INET6) {
                sockaddr_in6 in6{};
                std::memcpy(&in6, &address, sizeof in6);
                port = in6.sin6_port;
                std::memcpy(words, &in6.sin6_addr, 16);
                return true;
            }
            return false;
        };
        return place(local, id.idiag_sport, id.idiag_src) && place(remote, id.idiag_dport, id.idiag_dst);
    };
    const int fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (fd < 0) {
        return std::nullopt;
    }
    std::optional<std::uint32_t> owner;
    for (int family : {AF_INET, AF_INET6}) {
        Request request{};
        request.header.nlmsg_len = sizeof request;
        request.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
        request.header.nlmsg_flags = NLM_F_REQUEST;
        request.body.sdiag_family = static_cast<__u8>(family);
        request.body.sdiag_protocol = IPPROTO_TCP;
        request.body.idiag_states = ~0u;
        request.body.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
        request.body.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
        if (!fill(request.body.id, peer, ours, family)) {
            continue;
        }
        if (::send(fd, &request, sizeof request, 0) != static_cast<ssize_t>(sizeof request)) {
            break;
        }
        alignas(nlmsghdr) char answer[8192];
        const ssize_t length = ::recv(fd, answer, sizeof answer, 0);
        if (length < static_cast<ssize_t>(sizeof(nlmsghdr))) {
            break;
        }
        const auto* message = reinterpret_cast<const nlmsghdr*>(answer);
        if (message->nlmsg_type != SOCK_DIAG_BY_FAMILY ||
            message->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg)) ||
            message->nlmsg_len > static_cast<std::size_t>(length)) {
            continue;  // not found in this family (an error answer), try the next
        }
        inet_diag_msg found{};
        std::memcpy(&found, NLMSG_DATA(message), sizeof found);
        // no inode: nobody holds the socket any more, and a time-wait entry's uid is 0
        if (found.idiag_inode != 0) {
            owner = found.idiag_uid;
        }
        break;
    }
    ::close(fd);
    return owner;
}

}  // namespace
#endif

std::optional<std::uint32_t> peerSocketOwner(const sockaddr& ours, const sockaddr& peer) {
#ifdef __linux__
    if (auto owner = diagnosedOwner(ours, peer)) {
        return owner;
    }
#endif
    return tableSocketOwner(ours, peer);
}

std::optional<std::uint32_t> tableSocketOwner(const sockaddr& ours, const sockaddr& peer) {
#ifdef __linux__
    for (const char* path : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        if (auto table = readProcFile(path)) {
            if (auto owner = socketOwnerInTable(*table, ours, peer)) {
                return owner;
            }
        }
    }
#else
    (void)ours;
    (void)peer;
#endif
    return std::nullopt;
}

bool peerIsOwnUser(const sockaddr& ours, const sockaddr& peer) {
    // A socket belongs to the fsuid of the process that made it, which is the
    // effective uid unless a process changes it on purpose.
    const auto owner = peerSocketOwner(ours, peer);
    return owner && *owner == static_cast<std::uint32_t>(::geteuid());
}

}  // namespace qor_editor::agent
