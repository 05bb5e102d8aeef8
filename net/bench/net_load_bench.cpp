// net_load_bench: a load generator for the game server, one raw loopback socket per member.
//   net_load_bench run PORT KEY SECONDS N... [--plain]
//       every member joins (not with --plain), then relays to all at 60 Hz; one result
//       line per member count: "result N msgs_per_s p50_us p99_us lost sent"
//   net_load_bench compare SERVER_RESULTS PLAIN_RESULTS
//       the two result files side by side, the server's figure over the plain relay's
//   net_load_bench free-port
//       a loopback port that was free a moment ago
#include "net/common/NOSFrame.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

// Messages per second from each member. RunOnce and RunWorker both derive the same period from it,
// 1000000000 / 60 = 16666666 ns, and the planned counts hold only while the two agree.
const int kRate = 60;
// Bytes 0 to 14 hold the mark (1), sender index (2), sequence number (4) and send time (8); the
// rest is filler. RunWorker writes this layout and Receive reads it, so they must change together.
const size_t kDataSize = 64;
// Server replies and notices start with 0x00, 0x4E or 0x4F; ours never do.
const uint8_t kDataMark = 0xB5;

// A steady clock never steps back, and sender and receiver share this process, so their times can
// be subtracted directly.
int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// Writes the low bytes of v, highest first, filling from the end; higher bits are dropped. Put(p,
// 300, 2) stores 1, 44.
void Put(uint8_t* p, uint64_t v, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i, v >>= 8)
        p[i] = static_cast<uint8_t>(v);
}

// Reverses Put: 1, 44 gives (1 << 8) | 44 = 300.
uint64_t Get(const uint8_t* p, int bytes)
{
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | p[i];
    return v;
}

// Returns a blocking socket, which the join exchange relies on, or -1. The caller closes it.
int Connect(int port)
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return -1;
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(s);
        return -1;
    }
    // Without this, small frames could be held back until earlier ones are acknowledged, and that
    // wait would show up as latency.
    int on = 1;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return s;
}

// For blocking sockets: send may take only part of the bytes, so it repeats until all are gone.
// MSG_NOSIGNAL turns a closed peer into an error return instead of a signal that ends the process.
bool SendAll(int s, const Bytes& b)
{
    size_t done = 0;
    while (done < b.size()) {
        const ssize_t n = send(s, b.data() + done, b.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// One connection, driven by a single worker during a run. Other workers read only its planned
// count, which is set before the threads start and so needs no lock.
struct Member {
    int index = 0;
    int fd = -1;
    NOSStreamBuffer in;
    Bytes out;          // bytes not yet taken by the socket
    // Mirrors whether EPOLLOUT is registered, so Flush calls epoll_ctl only on a change.
    bool wantOut = false;
    // Doubles as the next sequence number: the first message carries 0.
    uint32_t sent = 0;     // messages handed to the socket buffer
    uint32_t planned = 0;  // messages the schedule holds, fixed before the run
    // Due time on the NowNs clock, in nanoseconds.
    int64_t nextSend = 0;
    std::vector<uint32_t> got;      // per sender: messages received
    std::vector<uint32_t> nextSeq;  // per sender: the sequence number expected next
    uint64_t disorder = 0;
    bool closed = false;
};

// Each worker owns some members: sends on their schedule and reads what they receive.
struct Worker {
    // Points into RunOnce's vector, which never grows during the run.
    std::vector<Member*> members;
    // Kept per worker so that recording needs no lock; RunOnce merges the lists after joining the
    // threads.
    std::vector<uint32_t> latencyUs;
    uint64_t delivered = 0;
    bool failed = false;
};

// Sends from the front of out until it is empty or the socket is full. A remainder waits for
// EPOLLOUT, on which RunWorker calls this again; any other send result marks the member closed.
void Flush(int ep, Member& m)
{
    while (!m.out.empty()) {
        const ssize_t n = send(m.fd, m.out.data(), m.out.size(), MSG_NOSIGNAL);
        if (n > 0) {
            // Dropping exactly the bytes taken lets the next send resume in the middle of a frame.
            m.out.erase(m.out.begin(), m.out.begin() + n);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        m.closed = true;
        return;
    }
    const bool want = !m.out.empty();
    // Epoll is level-triggered here: EPOLLOUT left on with nothing to send would wake the worker
    // continuously.
    if (want != m.wantOut) {
        epoll_event ev = {};
        ev.events = EPOLLIN | (want ? static_cast<uint32_t>(EPOLLOUT) : 0u);
        // A modification replaces the whole registration, so the member pointer has to be given
        // again.
        ev.data.ptr = &m;
        epoll_ctl(ep, EPOLL_CTL_MOD, m.fd, &ev);
        m.wantOut = want;
    }
}

// Empties the socket into the stream buffer first, then takes out the whole frames and counts the
// data messages per sender. An incomplete frame stays in m.in for the next call.
void Receive(Member& m, Worker& w, bool plain, bool measuring)
{
    uint8_t buf[65536];
    for (;;) {
        const ssize_t n = recv(m.fd, buf, sizeof buf, 0);
        if (n > 0) {
            m.in.Append(buf, static_cast<size_t>(n));
            // A short read means the socket was drained. Anything arriving later raises a new
            // event, so another recv is not needed.
            if (static_cast<size_t>(n) < sizeof buf)
                break;
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (n < 0 && errno == EINTR)
            continue;
        m.closed = true;
        break;
    }
    // One time for the whole batch, taken before parsing, so the work on earlier frames does not
    // add to the latency of later ones.
    const int64_t now = NowNs();
    const uint8_t* p;
    size_t len;
    while (m.in.Next(p, len)) {
        // The plain relay forwards the request as it came; the server strips its header.
        if (plain) {
            // Shorter frames cannot hold the two header bytes, and subtracting 2 from the unsigned
            // length would wrap around.
            if (len < 2)
                continue;
            p += 2;
            len -= 2;
        }
        // The length is tested first, so p[0] is read only from a full 64-byte message.
        if (len != kDataSize || p[0] != kDataMark)
            continue;  // replies and notices
        // Two bytes give 0 to 65535, never a negative index; the upper check keeps it inside got
        // and nextSeq.
        const int from = static_cast<int>(Get(p + 1, 2));
        if (from == m.index || from >= static_cast<int>(m.got.size()))
            continue;  // own echo
        const uint32_t seq = static_cast<uint32_t>(Get(p + 3, 4));
        const int64_t sentAt = static_cast<int64_t>(Get(p + 7, 8));
        if (seq != m.nextSeq[from])
            ++m.disorder;
        m.nextSeq[from] = seq + 1;
        ++m.got[from];
        ++w.delivered;
        if (measuring) {
            // Nanoseconds to whole microseconds: 1234567 becomes 1234. The clamp keeps the value
            // within the 32-bit sample.
            const int64_t us = (now - sentAt) / 1000;
            w.latencyUs.push_back(static_cast<uint32_t>(std::min<int64_t>(std::max<int64_t>(us, 0), UINT32_MAX)));
        }
    }
}

// Event loop of one thread: send what is due, sleep until the next due time or socket event, read,
// repeat. After stop it only drains, until everything has arrived or drainEnd passes.
void RunWorker(Worker& w, int members, bool plain, int64_t start, int64_t stop, int64_t drainEnd,
               const std::vector<Member>& all)
{
    const int ep = epoll_create1(0);
    for (Member* m : w.members) {
        // The sockets were blocking for the join. Flush and Receive end on EAGAIN, so a blocking
        // socket would stall every member of this worker.
        fcntl(m->fd, F_SETFL, fcntl(m->fd, F_GETFL) | O_NONBLOCK);
        epoll_event ev = {};
        ev.events = EPOLLIN;
        ev.data.ptr = m;
        epoll_ctl(ep, EPOLL_CTL_ADD, m->fd, &ev);
    }
    const int64_t period = 1000000000LL / kRate;
    Bytes frame;
    uint8_t data[2 + kDataSize];
    data[0] = 1;  // relay
    data[1] = 1;  // to all
    bool sendingDone = false;
    epoll_event events[64];
    for (;;) {
        int64_t now = NowNs();
        if (!sendingDone) {
            for (Member* m : w.members) {
                // A loop, so a late wake-up catches up: a message due 40 ms ago is followed by
                // those due 23.3 and 6.7 ms ago, three in all. Since now stays fixed for the pass,
                // the loop ends.
                while (m->nextSend <= now && m->nextSend < stop && !m->closed) {
                    uint8_t* d = data + 2;
                    std::memset(d, 0x5A, kDataSize);
                    d[0] = kDataMark;
                    Put(d + 1, static_cast<uint64_t>(m->index), 2);
                    Put(d + 3, m->sent, 4);
                    // The actual time, not the scheduled one, so a late wake-up here does not
                    // count as latency. Time spent waiting in out does count.
                    Put(d + 7, static_cast<uint64_t>(NowNs()), 8);
                    frame.clear();
                    NOSAppendFrame(frame, data, sizeof data);
                    m->out.insert(m->out.end(), frame.begin(), frame.end());
                    ++m->sent;
                    // Advances from the due time rather than from now, so one late send does not
                    // shift the rest of the schedule.
                    m->nextSend += period;
                    Flush(ep, *m);
                }
            }
            // Tests the same now as the loop above, so every open member has sent all its messages
            // due before stop by this point.
            if (now >= stop) {
                sendingDone = true;
            }
        }
        if (sendingDone) {
            // Done once every member has everything every other member sent.
            bool complete = true;
            // Compares with planned because sent is still being changed by other threads. A single
            // lost message keeps the worker draining until drainEnd.
            for (Member* m : w.members)
                for (int f = 0; f < members && complete; ++f)
                    if (f != m->index && m->got[f] < all[f].planned)
                        complete = false;
            if (complete || now >= drainEnd)
                break;
        }
        // While draining, look again every 5 ms; while sending, wake for the earliest due message,
        // but no later than stop.
        int64_t wake = sendingDone ? now + 5000000 : stop;
        for (Member* m : w.members)
            if (!sendingDone && m->nextSend < wake)
                wake = m->nextSend;
        // Rounds up to whole milliseconds: 1.2 ms gives 2. Rounding down would wake too early and
        // then spin with a zero timeout. A due time already past gives 0, and the wait is capped
        // at 5 ms.
        const int ms = static_cast<int>(std::max<int64_t>(0, (wake - now + 999999) / 1000000));
        const int n = epoll_wait(ep, events, 64, std::min(ms, 5));
        for (int i = 0; i < n; ++i) {
            Member& m = *static_cast<Member*>(events[i].data.ptr);
            if (events[i].events & EPOLLOUT)
                Flush(ep, m);
            // Hang-ups and errors are reported without being asked for; recv then returns the end
            // or error, and Receive marks the member closed.
            if (events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR))
                Receive(m, w, plain, true);
            if (m.closed) {
                // Otherwise the hang-up would be reported on each wait. The descriptor stays open
                // until RunOnce closes it.
                epoll_ctl(ep, EPOLL_CTL_DEL, m.fd, nullptr);
                w.failed = true;
            }
        }
    }
    close(ep);
    (void)start;
}

// Reads one whole frame with a deadline, blocking socket.
bool ReadFrame(int fd, NOSStreamBuffer& in, Bytes& out, int64_t deadline)
{
    for (;;) {
        const uint8_t* p;
        size_t n;
        // Looks in the buffer before the socket: the frame may have come with an earlier read, and
        // recv would then wait for nothing.
        if (in.Next(p, n)) {
            out.assign(p, p + n);
            return true;
        }
        // Worked out anew each turn, so a reply arriving in pieces still has one overall deadline.
        const int64_t left = deadline - NowNs();
        if (left <= 0)
            return false;
        // Splits nanoseconds into seconds and microseconds: 9500000000 becomes 9 and 500000.
        timeval tv = {static_cast<time_t>(left / 1000000000), static_cast<suseconds_t>((left % 1000000000) / 1000)};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        uint8_t buf[4096];
        const ssize_t r = recv(fd, buf, sizeof buf, 0);
        if (r <= 0)
            return false;
        in.Append(buf, static_cast<size_t>(r));
    }
}

// Byte 127, then key and name, each after a two-byte length, high byte first, which allows 65535
// bytes. Key "abc" and name "bench0_1" give 1 + 2 + 3 + 2 + 8 = 16 bytes.
Bytes JoinPayload(const std::string& key, const std::string& name)
{
    Bytes p = {127};
    for (const std::string* s : {&key, &name}) {
        p.push_back(static_cast<uint8_t>(s->size() >> 8));
        p.push_back(static_cast<uint8_t>(s->size()));
        p.insert(p.end(), s->begin(), s->end());
    }
    return p;
}

// The zero defaults matter: Compare prints them for a member count that the plain results lack.
struct Result {
    int members = 0;
    double msgsPerS = 0;
    double p50 = 0, p99 = 0;
    uint64_t lost = 0, sent = 0;
};

// Runs one member count from connect to close. r is filled only when it returns true; the sockets
// are closed either way.
bool RunOnce(int port, const std::string& key, double seconds, int members, bool plain, int round, Result& r)
{
    // Sized once, because workers and epoll events keep pointers to the elements.
    std::vector<Member> all(static_cast<size_t>(members));
    bool ok = true;
    for (int i = 0; i < members && ok; ++i) {
        Member& m = all[static_cast<size_t>(i)];
        m.index = i;
        m.got.assign(static_cast<size_t>(members), 0);
        m.nextSeq.assign(static_cast<size_t>(members), 0);
        m.fd = Connect(port);
        if (m.fd < 0) {
            std::fprintf(stderr, "member %d: connect failed\n", i);
            ok = false;
            break;
        }
        if (plain)
            continue;
        // Joined one after another, so every member is in the session before any data.
        Bytes frame, reply;
        // The round number keeps names from repeating within one run of the program: "bench0_1",
        // then "bench1_1".
        const Bytes join = JoinPayload(key, "bench" + std::to_string(round) + "_" + std::to_string(i));
        NOSAppendFrame(frame, join.data(), join.size());
        // Waits up to 10 s for a seven-byte reply starting 0, 127, 1. Reading through m.in keeps
        // any bytes that came after the reply for Receive.
        if (!SendAll(m.fd, frame) || !ReadFrame(m.fd, m.in, reply, NowNs() + 10000000000LL) ||
            reply.size() != 7 || reply[0] != 0 || reply[1] != 127 || reply[2] != 1) {
            std::fprintf(stderr, "member %d: join refused or unanswered\n", i);
            ok = false;
        }
    }
    if (ok && plain) {
        // The relay has no join reply; give its accept loop a moment to take everyone.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    if (ok) {
        // Half the hardware threads, held between 1 and 8, and no more than the members: 16
        // threads and 32 members give 8. An unknown thread count reads as 0 and gives 1.
        const int threads = std::min(members, std::max(1, std::min(8, static_cast<int>(std::thread::hardware_concurrency()) / 2)));
        std::vector<Worker> workers(static_cast<size_t>(threads));
        const int64_t period = 1000000000LL / kRate;
        // 50 ms ahead, giving the threads time to start and register their sockets before the
        // first send is due.
        const int64_t start = NowNs() + 50000000;
        const int64_t stop = start + static_cast<int64_t>(seconds * 1e9);
        const int64_t drainEnd = stop + 3000000000LL;
        for (int i = 0; i < members; ++i) {
            // Spread over the period, as independent game clients would be.
            Member& m = all[static_cast<size_t>(i)];
            // With 4 members the offsets are 0, 4166666, 8333333 and 12499999 ns.
            m.nextSend = start + period * i / members;
            // Rounded up, to count every due time before stop. In one second member 0 gets 61, not
            // 60, since 60 * 16666666 = 999999960 is still below 1000000000.
            m.planned = static_cast<uint32_t>((stop - m.nextSend + period - 1) / period);
            workers[static_cast<size_t>(i % threads)].members.push_back(&all[static_cast<size_t>(i)]);
        }
        std::vector<std::thread> th;
        // Each thread writes only its own worker and that worker's members.
        for (auto& w : workers)
            th.emplace_back([&, wp = &w] { RunWorker(*wp, members, plain, start, stop, drainEnd, all); });
        // The totals below read counters that no lock guards, so all threads must have ended.
        for (auto& t : th)
            t.join();
        std::vector<uint32_t> lat;
        uint64_t delivered = 0;
        for (auto& w : workers) {
            lat.insert(lat.end(), w.latencyUs.begin(), w.latencyUs.end());
            delivered += w.delivered;
            if (w.failed)
                std::fprintf(stderr, "members=%d: a connection closed during the run\n", members);
        }
        uint64_t expected = 0, lost = 0, sent = 0;
        // sent counts a message once, lost once per receiver: with 4 members, a message that
        // reaches nobody adds 1 to sent and 3 to lost.
        for (auto& m : all) {
            sent += m.sent;
            for (int f = 0; f < members; ++f)
                if (f != m.index) {
                    expected += all[static_cast<size_t>(f)].sent;
                    // The comparison keeps the unsigned subtraction from wrapping if more arrived
                    // than was sent.
                    lost += all[static_cast<size_t>(f)].sent > m.got[static_cast<size_t>(f)]
                                ? all[static_cast<size_t>(f)].sent - m.got[static_cast<size_t>(f)] : 0;
                }
        }
        // Takes the sample at the rounded-down rank: for 1000 samples, p99 is index 989.
        // nth_element only partly orders the list, which is cheaper than sorting and does not
        // disturb a later call.
        auto pct = [&](double q) -> double {
            if (lat.empty())
                return 0;
            size_t k = static_cast<size_t>(q * static_cast<double>(lat.size() - 1));
            std::nth_element(lat.begin(), lat.begin() + static_cast<long>(k), lat.end());
            return lat[k];
        };
        r.members = members;
        // Divides by the sending time, though messages from the drain count too. Without loss, 32
        // members come to about 32 * 31 * 60 = 59520.
        r.msgsPerS = static_cast<double>(delivered) / seconds;
        r.p50 = pct(0.50);
        r.p99 = pct(0.99);
        r.lost = lost;
        r.sent = sent;
        (void)expected;
    }
    for (auto& m : all)
        if (m.fd >= 0)
            close(m.fd);
    return ok;
}

// Lines without the tag or with missing numbers are skipped, and a later line for the same member
// count replaces the earlier one. An unreadable file gives an empty map.
std::map<int, Result> ReadResults(const char* path)
{
    std::map<int, Result> out;
    std::ifstream f(path);
    std::string line;
    while (std::getline(f, line)) {
        std::istringstream s(line);
        std::string tag;
        Result r;
        if (s >> tag >> r.members >> r.msgsPerS >> r.p50 >> r.p99 >> r.lost >> r.sent && tag == "result")
            out[r.members] = r;
    }
    return out;
}

// 150 over 100 gives "1.50x". Without a positive divisor it gives "-" if a is not positive either,
// otherwise "inf".
std::string Ratio(double a, double b)
{
    char buf[32];
    if (b <= 0)
        std::snprintf(buf, sizeof buf, "%s", a <= 0 ? "-" : "inf");
    else
        std::snprintf(buf, sizeof buf, "%.2fx", a / b);
    return buf;
}

// Goes through the server's member counts in ascending order; counts found only in the plain file
// are not shown. The verdict is text only: the return value is 0 even if the aim is missed.
int Compare(const char* serverPath, const char* plainPath)
{
    const auto srv = ReadResults(serverPath);
    const auto pln = ReadResults(plainPath);
    std::printf("%7s | %22s %7s | %17s %7s | %17s %7s | %11s\n", "members", "msgs/s server/plain", "ratio",
                "p50 us srv/plain", "ratio", "p99 us srv/plain", "ratio", "lost s/p");
    bool aimMet = false, have32 = false;
    for (const auto& e : srv) {
        const Result& a = e.second;
        auto it = pln.find(e.first);
        Result b;
        if (it != pln.end())
            b = it->second;
        std::printf("%7d | %10.0f/%-11.0f %7s | %8.0f/%-8.0f %7s | %8.0f/%-8.0f %7s | %5llu/%-5llu\n", a.members,
                    a.msgsPerS, b.msgsPerS, Ratio(a.msgsPerS, b.msgsPerS).c_str(), a.p50, b.p50,
                    Ratio(a.p50, b.p50).c_str(), a.p99, b.p99, Ratio(a.p99, b.p99).c_str(),
                    static_cast<unsigned long long>(a.lost), static_cast<unsigned long long>(b.lost));
        if (a.members == 32 && it != pln.end()) {
            have32 = true;
            // 30000 against 59520 passes, since 60000 >= 59520. The floor of 1 us keeps a plain
            // p99 of 0 from demanding 0 of the server.
            aimMet = a.lost == 0 && a.msgsPerS * 2 >= b.msgsPerS && a.p99 <= 2 * std::max(b.p99, 1.0);
        }
    }
    bool noLoss = true;
    for (const auto& e : srv)
        noLoss = noLoss && e.second.lost == 0;
    std::printf("msgs/s: data received from other members per second; latency: sender's send to "
                "receiver's read; lost: not received within 3 s of the last send\n");
    std::printf("aim (no loss; at 32 members within 2x of the plain relay's throughput and p99): %s%s\n",
                !have32 ? "not measured" : aimMet ? "met" : "NOT met",
                noLoss ? "" : " (losses at some member count)");
    return 0;
}

}  // namespace

// Exit codes: 0 for success, 1 for a failed socket or round, 2 for bad arguments.
int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "free-port") == 0) {
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        // The port stays 0, so bind lets the system choose one and getsockname reads it back.
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return 1;
        std::printf("%d\n", ntohs(a.sin_port));
        close(s);
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "compare") == 0)
        return Compare(argv[2], argv[3]);
    if (argc >= 6 && std::strcmp(argv[1], "run") == 0) {
        const int port = std::atoi(argv[2]);
        const std::string key = argv[3];
        const double seconds = std::atof(argv[4]);
        bool plain = false;
        std::vector<int> counts;
        for (int i = 5; i < argc; ++i) {
            // The flag may stand anywhere among the counts. Counts below 2 are dropped, as a lone
            // member has nobody to receive from; text that is not a number reads as 0.
            if (std::strcmp(argv[i], "--plain") == 0)
                plain = true;
            else if (std::atoi(argv[i]) >= 2)
                counts.push_back(std::atoi(argv[i]));
        }
        if (port <= 0 || seconds <= 0 || counts.empty()) {
            std::fprintf(stderr, "bad arguments\n");
            return 2;
        }
        int round = 0;
        for (int n : counts) {
            Result r;
            if (!RunOnce(port, key, seconds, n, plain, round++, r))
                return 1;
            // ReadResults expects the fields in this order.
            std::printf("result %d %.1f %.0f %.0f %llu %llu\n", r.members, r.msgsPerS, r.p50, r.p99,
                        static_cast<unsigned long long>(r.lost), static_cast<unsigned long long>(r.sent));
            // Gets each line out as its round ends, even when the output is a file or pipe.
            std::fflush(stdout);
            // Lets the server take the last round's leaves before the next joins.
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        return 0;
    }
    std::fprintf(stderr,
                 "usage: net_load_bench run PORT KEY SECONDS N... [--plain]\n"
                 "       net_load_bench compare SERVER_RESULTS PLAIN_RESULTS\n"
                 "       net_load_bench free-port\n");
    return 2;
}
