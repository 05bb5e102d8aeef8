// net_plain_relay [PORT]: the baseline for net_load_bench, a single-threaded epoll relay
// with the game server's framing that forwards every frame to every other connection.
// Prints "ready PORT" once listening (PORT 0 or none: any free port); ends when its
// standard input reads "stop" or ends.
#include "net/common/NOSFrame.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {

// One connection. Frames for it gather in out during a wake-up and are written together at its
// end.
struct Conn {
    int fd = -1;
    NOSStreamBuffer in;
    std::vector<uint8_t> out;
    // Whether EPOLLOUT is currently registered.
    bool wantOut = false;
    // Set while the connection is in touched, so it is listed there once however many frames
    // arrive for it.
    bool dirty = false;
};

// Reads the flags first so that the others are kept.
void SetNonBlocking(int fd)
{
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

}  // namespace

int main(int argc, char** argv)
{
    const int port = argc > 1 ? std::atoi(argv[1]) : 0;
    const int ls = socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    // Lets a restarted relay bind the same port while old connections are still in their closing
    // wait.
    setsockopt(ls, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    socklen_t alen = sizeof a;
    // getsockname replaces a requested port 0 with the one the system chose, which the ready line
    // needs.
    if (ls < 0 || bind(ls, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(ls, 256) != 0 ||
        getsockname(ls, reinterpret_cast<sockaddr*>(&a), &alen) != 0) {
        std::perror("net_plain_relay: listen");
        return 1;
    }
    // The accept loop runs until accept fails; on a blocking listener it would hang there once the
    // queue was empty.
    SetNonBlocking(ls);
    const int ep = epoll_create1(0);
    epoll_event ev = {};
    ev.events = EPOLLIN;
    ev.data.fd = ls;
    epoll_ctl(ep, EPOLL_CTL_ADD, ls, &ev);
    // Standard input shares the epoll set, so a stop request wakes the same wait as the traffic.
    ev.data.fd = 0;
    epoll_ctl(ep, EPOLL_CTL_ADD, 0, &ev);
    std::printf("ready %d\n", ntohs(a.sin_port));
    // Output to a pipe is buffered, so a parent waiting for the port would not see it without the
    // flush.
    std::fflush(stdout);

    // Owns the connections. touched holds raw pointers to them, so entries are erased only after
    // that list has been worked through.
    std::map<int, std::unique_ptr<Conn>> conns;
    std::vector<int> dead;
    // Writes until out is empty or the socket is full. A failed connection is only noted in dead,
    // because callers still hold a reference to it.
    auto flush = [&](Conn& c) {
        while (!c.out.empty()) {
            const ssize_t n = send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL);
            if (n > 0) {
                c.out.erase(c.out.begin(), c.out.begin() + n);
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                break;
            } else {
                dead.push_back(c.fd);
                return;
            }
        }
        const bool want = !c.out.empty();
        // EPOLLOUT is on only while bytes are waiting; otherwise a writable socket would end each
        // wait at once.
        if (want != c.wantOut) {
            epoll_event e = {};
            e.events = EPOLLIN | (want ? static_cast<uint32_t>(EPOLLOUT) : 0u);
            e.data.fd = c.fd;
            epoll_ctl(ep, EPOLL_CTL_MOD, c.fd, &e);
            c.wantOut = want;
        }
    };

    std::vector<uint8_t> frame;
    std::vector<Conn*> touched;
    epoll_event events[256];
    uint8_t buf[65536];
    bool running = true;
    while (running) {
        const int n = epoll_wait(ep, events, 256, -1);
        if (n < 0 && errno == EINTR)
            continue;
        for (int i = 0; i < n; ++i) {
            const int fd = events[i].data.fd;
            if (fd == 0) {
                const ssize_t r = read(0, buf, sizeof buf);
                // End of input or a read error also stops the relay, and is tested first so that
                // memmem never gets a negative size. The word must arrive within one read. The
                // rest of the batch is still handled.
                if (r <= 0 || memmem(buf, static_cast<size_t>(r), "stop", 4))
                    running = false;
                continue;
            }
            if (fd == ls) {
                for (;;) {
                    const int c = accept(ls, nullptr, nullptr);
                    if (c < 0)
                        break;
                    SetNonBlocking(c);
                    // Matches the load generator's sockets, so small frames are not delayed in
                    // this direction either.
                    setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
                    auto conn = std::make_unique<Conn>();
                    conn->fd = c;
                    epoll_event e = {};
                    e.events = EPOLLIN;
                    e.data.fd = c;
                    epoll_ctl(ep, EPOLL_CTL_ADD, c, &e);
                    conns[c] = std::move(conn);
                }
                continue;
            }
            auto it = conns.find(fd);
            if (it == conns.end())
                continue;
            Conn& c = *it->second;
            if (events[i].events & EPOLLOUT)
                flush(c);
            if (!(events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR)))
                continue;
            for (;;) {
                const ssize_t r = recv(fd, buf, sizeof buf, 0);
                if (r > 0) {
                    c.in.Append(buf, static_cast<size_t>(r));
                    // The socket is drained; later bytes raise a new event.
                    if (static_cast<size_t>(r) < sizeof buf)
                        break;
                } else if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                    break;
                } else if (r < 0 && errno == EINTR) {
                    continue;
                } else {
                    // Only noted here: whole frames received before the end are still forwarded
                    // below.
                    dead.push_back(fd);
                    break;
                }
            }
            const uint8_t* p;
            size_t len;
            while (c.in.Next(p, len)) {
                // The frame is encoded once and the same bytes go to each receiver, with the
                // request's own header still inside.
                frame.clear();
                if (!NOSAppendFrame(frame, p, len))
                    continue;
                // The sender gets no echo. With 32 connections one frame is appended to 31
                // buffers.
                for (auto& o : conns) {
                    if (o.first == fd)
                        continue;
                    o.second->out.insert(o.second->out.end(), frame.begin(), frame.end());
                    if (!o.second->dirty) {
                        o.second->dirty = true;
                        touched.push_back(o.second.get());
                    }
                }
            }
        }
        // One write per connection per wake-up, whatever arrived for it meanwhile.
        for (Conn* c : touched) {
            // Cleared before the next wake-up, or the connection would never be listed again.
            c->dirty = false;
            flush(*c);
        }
        touched.clear();
        // Closing waits until the whole batch is done. A descriptor closed earlier could be reused
        // by accept while events for the old connection were still in the batch. One listed twice
        // is closed once, as the second lookup finds nothing.
        for (int fd : dead) {
            auto it = conns.find(fd);
            if (it == conns.end())
                continue;
            epoll_ctl(ep, EPOLL_CTL_DEL, fd, nullptr);
            close(fd);
            conns.erase(it);
        }
        dead.clear();
    }
    for (auto& c : conns)
        close(c.first);
    close(ls);
    close(ep);
    std::printf("stopped\n");
    return 0;
}
