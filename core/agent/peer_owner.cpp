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
#include <utility>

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

}  // namespace

std::optional<std::string> readProcTable(const char* path) {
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

// Places an address in a diagnostics socket id as `family` lists it: an IPv4
// address also in its mapped IPv6 form; false when the family cannot hold it.
bool place(const sockaddr& address, int family, __be16& port, __be32* words) {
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
}

}  // namespace
#endif

PeerOwners::PeerOwners(TableReader tables) : tables_(std::move(tables)) {}

PeerOwners::~PeerOwners() {
    closeNetlink();
}

void PeerOwners::closeNetlink() {
    if (netlink_ >= 0) {
        ::close(netlink_);
        netlink_ = -1;
    }
}

std::optional<std::uint32_t> PeerOwners::owner(const sockaddr& ours, const sockaddr& peer) {
    // the sought socket is bound to the peer's address and connected to ours
    const Diagnosis diagnosis = diagnose(peer, ours);
    switch (diagnosis.found) {
        case Found::owner:
            return diagnosis.uid;
        case Found::noOwner:
            return std::nullopt;
        case Found::unlisted:
            // Our own end of the connection is listed while we hold it, so
            // it tells whether the diagnostics can look at all.
            if (diagnosticsWork_ || diagnose(ours, peer).found == Found::owner) {
                return std::nullopt;
            }
            break;
        case Found::failed:
            break;
    }
    return tableOwner(ours, peer);
}

std::optional<std::uint32_t> PeerOwners::tableOwner(const sockaddr& ours, const sockaddr& peer) const {
#ifdef __linux__
    for (const char* path : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        if (auto table = tables_(path)) {
            if (auto found = socketOwnerInTable(*table, ours, peer)) {
                return found;
            }
        }
    }
#else
    (void)ours;
    (void)peer;
#endif
    return std::nullopt;
}

bool PeerOwners::isOwnUser(const sockaddr& ours, const sockaddr& peer) {
    // A socket belongs to the fsuid of the process that made it, which is the
    // effective uid unless a process changes it on purpose.
    const auto found = owner(ours, peer);
    return found && *found == static_cast<std::uint32_t>(::geteuid());
}

PeerOwners::Diagnosis PeerOwners::diagnose(const sockaddr& local, const sockaddr& remote) {
    for (int family : {AF_INET, AF_INET6}) {
        const Diagnosis diagnosis = ask(family, local, remote);
        if (diagnosis.found != Found::unlisted) {
            if (diagnosis.found != Found::failed) {
                diagnosticsWork_ = true;
            }
            return diagnosis;
        }
    }
    return {Found::unlisted};
}

PeerOwners::Diagnosis PeerOwners::ask(int family, const sockaddr& local, const sockaddr& remote) {
#ifdef __linux__
    struct Request {
        nlmsghdr header;
        inet_diag_req_v2 body;
    };
    Request request{};
    if (!place(local, family, request.body.id.idiag_sport, request.body.id.idiag_src) ||
        !place(remote, family, request.body.id.idiag_dport, request.body.id.idiag_dst)) {
        return {Found::unlisted};
    }
    if (netlink_ < 0) {
        netlink_ = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_SOCK_DIAG);
        if (netlink_ < 0) {
            return {Found::failed};
        }
    }
    const std::uint32_t sequence = ++sequence_;
    request.header.nlmsg_len = sizeof request;
    request.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    request.header.nlmsg_flags = NLM_F_REQUEST;
    request.header.nlmsg_seq = sequence;
    request.body.sdiag_family = static_cast<__u8>(family);
    request.body.sdiag_protocol = IPPROTO_TCP;
    request.body.idiag_states = ~0u;
    request.body.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
    request.body.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
    if (::send(netlink_, &request, sizeof request, 0) != static_cast<ssize_t>(sizeof request)) {
        closeNetlink();
        return {Found::failed};
    }
    // The kernel answers while it takes the request, so the answer is queued
    // by now; one left over from an earlier request is passed by its number.
    for (;;) {
        alignas(nlmsghdr) char answer[8192];
        const ssize_t length = ::recv(netlink_, answer, sizeof answer, 0);
        if (length < 0 && errno == EINTR) {
            continue;
        }
        if (length < static_cast<ssize_t>(sizeof(nlmsghdr))) {
            closeNetlink();
            return {Found::failed};
        }
        const auto* message = reinterpret_cast<const nlmsghdr*>(answer);
        if (message->nlmsg_len > static_cast<std::size_t>(length) || message->nlmsg_seq != sequence) {
            continue;
        }
        if (message->nlmsg_type == NLMSG_ERROR && message->nlmsg_len >= NLMSG_LENGTH(sizeof(nlmsgerr))) {
            nlmsgerr error{};
            std::memcpy(&error, NLMSG_DATA(message), sizeof error);
            // ENOENT is also what a kernel without TCP diagnostics says; the
            // caller tells the two apart
            return {error.error == -ENOENT ? Found::unlisted : Found::failed};
        }
        if (message->nlmsg_type != SOCK_DIAG_BY_FAMILY ||
            message->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg))) {
            return {Found::failed};
        }
        inet_diag_msg found{};
        std::memcpy(&found, NLMSG_DATA(message), sizeof found);
        // no inode: nobody holds the socket any more, and a time-wait entry's uid is 0
        if (found.idiag_inode == 0) {
            return {Found::noOwner};
        }
        return {Found::owner, found.idiag_uid};
    }
#else
    (void)family;
    (void)local;
    (void)remote;
    return {Found::failed};
#endif
}

}  // namespace qor_editor::agent
