// The server library in this process, with raw Winsock peers that see every frame
// and clients on copies of QZSockC.dll (each copy is one more client connection).
#include "net/common/NOSCodec.h"
#include "net/common/NOSFrame.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <winsock.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The cast passes through void (*)(), which GCC accepts as a neutral function type, so the change
// of signature raises no warning. A name the library does not export gives null, so callers check
// the result before calling it.
template <class F>
F Bind(HMODULE dll, const char* name)
{
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(dll, name)));
}

// Keeps the trailing separator, so a file name can be appended directly. With no separator in the
// path, npos + 1 wraps to 0 and the result is empty.
std::string ExeDir()
{
    char path[MAX_PATH + 1] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s = path;
    return s.substr(0, s.find_last_of("\\/") + 1);
}

// Binding to port 0 lets the system choose, and getsockname reads the choice back. The socket is
// closed before returning, so the port is free but not reserved. Winsock must already be started.
unsigned short FreePort()
{
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    int len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    closesocket(s);
    return ntohs(a.sin_port);
}

// Members are initialised in declaration order, so dll has to stay ahead of the three pointers
// looked up in it.
struct Server {
    HMODULE dll = LoadLibraryA("QZGServer.dll");
    bool (*create)(unsigned short, const char*) = Bind<bool (*)(unsigned short, const char*)>(dll, "?QZGS_Create@@YA_NGPBD@Z");
    void (*shutdownFn)() = Bind<void (*)()>(dll, "?QZGS_Shutdown@@YAXXZ");
    bool (*setLimit)(int, int) = Bind<bool (*)(int, int)>(dll, "QZGS_SetLimit");
    ~Server()
    {
        // Runs even if the test never started a server or has already shut it down, so the call
        // must bear repeating. It comes before FreeLibrary because the server's code has to be
        // loaded while it stops.
        if (shutdownFn)
            shutdownFn();
        FreeLibrary(dll);
    }
};

// A peer on a plain socket that keeps every frame it receives, in order.
class Peer {
public:
    explicit Peer(unsigned short port, int recvBuffer = 0)
    {
        // The receive buffer is set before connecting so that the small size already counts when
        // the TCP window is negotiated; 0 keeps the system's default.
        m_s = socket(AF_INET, SOCK_STREAM, 0);
        if (recvBuffer)
            setsockopt(m_s, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&recvBuffer), sizeof recvBuffer);
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        connected = connect(m_s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        BOOL on = TRUE;
        // Without this, small frames could be held back until earlier data is acknowledged, which
        // would blur the timing tests.
        setsockopt(m_s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    }
    ~Peer() { closesocket(m_s); }
    // Sends the bytes without adding a length, so a test can send a broken frame, part of one or
    // several at once.
    bool SendRaw(const Bytes& b) { return send(m_s, reinterpret_cast<const char*>(b.data()), static_cast<int>(b.size()), 0) == static_cast<int>(b.size()); }
    bool Send(const Bytes& payload)
    {
        Bytes f;
        NOSAppendFrame(f, payload.data(), payload.size());
        return SendRaw(f);
    }
    // The next frame within ms; false on time-out or when the server closed.
    bool Next(Bytes& out, DWORD ms = 5000)
    {
        // Unsigned subtraction keeps the elapsed time right even when the tick count wraps past
        // zero.
        const DWORD start = GetTickCount();
        for (;;) {
            const uint8_t* p;
            size_t n;
            // One read may bring several frames, so buffered ones are handed out before the socket
            // is touched.
            if (m_stream.Next(p, n)) {
                out.assign(p, p + n);
                return true;
            }
            const DWORD spent = GetTickCount() - start;
            // Only the remaining time is waited for: with ms 5000 and 1200 spent, 3800. With ms 0
            // the socket is merely polled, so a loop on Next(r, 0) drains what has arrived and
            // then stops.
            if (!Read(spent >= ms ? 0 : ms - spent))
                return false;
        }
    }
    // True when the server closes the connection within ms, frames in between skipped.
    bool ClosedWithin(DWORD ms)
    {
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < ms) {
            fd_set set;
            FD_ZERO(&set);
            FD_SET(m_s, &set);
            // Waits in slices of 100 ms so that the outer loop can check the deadline.
            timeval tv = {0, 100000};
            if (select(0, &set, nullptr, nullptr, &tv) == 1) {
                char buf[4096];
                // An orderly close gives 0 and a reset gives an error; both count as closed. Bytes
                // read here bypass m_stream, so Next cannot follow the frames after this call.
                if (recv(m_s, buf, sizeof buf, 0) <= 0)
                    return true;
            }
        }
        return false;
    }
    // The reply must be the next frame, so nothing else may be waiting on this connection. Success
    // is {0, 127, 1} and the id, high byte first: 0, 0, 1, 2 gives 258. A refusal or a time-out
    // gives 0.
    uint32_t Join(const std::string& key, const std::string& name)
    {
        Send(JoinPayload(key, name));
        Bytes r;
        if (!Next(r) || r.size() != 7 || r[2] != 1)
            return 0;
        return (uint32_t(r[3]) << 24) | (uint32_t(r[4]) << 16) | (uint32_t(r[5]) << 8) | r[6];
    }
    // Key and name are passed with explicit lengths so that a name containing a zero byte is not
    // cut short there.
    static Bytes JoinPayload(const std::string& key, const std::string& name)
    {
        NOSCodec c;
        c.Poke8(static_cast<unsigned char>(127));
        c.PokeBytesString(reinterpret_cast<const uint8_t*>(key.data()), key.size());
        c.PokeBytesString(reinterpret_cast<const uint8_t*>(name.data()), name.size());
        return c.SendBuffer();
    }
    SOCKET Socket() const { return m_s; }
    bool connected = false;

private:
    // Does a single recv, which may bring part of a frame or several. Time-out, error and close
    // all give false.
    bool Read(DWORD ms)
    {
        fd_set set;
        FD_ZERO(&set);
        FD_SET(m_s, &set);
        // Splits milliseconds into seconds and microseconds: 1500 becomes 1 and 500000.
        timeval tv = {static_cast<long>(ms / 1000), static_cast<long>(ms % 1000) * 1000};
        if (select(0, &set, nullptr, nullptr, &tv) != 1)
            return false;
        char buf[4096];
        const int n = recv(m_s, buf, sizeof buf, 0);
        if (n <= 0)
            return false;
        m_stream.Append(reinterpret_cast<uint8_t*>(buf), static_cast<size_t>(n));
        return true;
    }
    SOCKET m_s;
    // Keeps the bytes of an unfinished frame from one call of Next to the next.
    NOSStreamBuffer m_stream;
};

// High byte first, as ids travel: 258 becomes 0, 0, 1, 2.
Bytes U32(uint32_t v) { return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }
Bytes Cat(Bytes a, const Bytes& b) { a.insert(a.end(), b.begin(), b.end()); return a; }
// The notice every member gets about a join: 79, the id, a two-byte length and the name. The
// length's high byte is fixed at 0, so names must stay under 256 bytes. Id 2 and "bob" give 79, 0,
// 0, 0, 2, 0, 3, 'b', 'o', 'b'.
Bytes Joined(uint32_t id, const std::string& name)
{
    return Cat(Cat({79}, U32(id)), Cat({0, uint8_t(name.size())}, Bytes(name.begin(), name.end())));
}

// Each test gets its own fixture and so its own Server. Peers are locals of the test body, so
// their sockets close before srv shuts the server down.
class NetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        WSADATA d;
        WSAStartup(0x0101, &d);
    }
    // A failed ASSERT here leaves only this helper; the calling test goes on.
    void Start(const char* key = "key")
    {
        port = FreePort();
        ASSERT_TRUE(srv.dll && srv.create && srv.setLimit);
        ASSERT_TRUE(srv.create(port, key));
    }
    Server srv;
    unsigned short port = 0;
};

// Frames are compared strictly in order of arrival, so each notice has to be read before the next
// reply is checked. A new step that causes notices must consume them on both peers.
TEST_F(NetTest, JoinsNoticesListRelayAndLeave)
{
    Start();
    Peer a(port), b(port);
    Bytes r;
    const uint32_t ida = a.Join("key", "alice");
    ASSERT_NE(ida, 0u);
    ASSERT_TRUE(a.Next(r));
    EXPECT_EQ(r, Joined(ida, "alice"));
    const uint32_t idb = b.Join("key", "bob");
    ASSERT_NE(idb, 0u);
    EXPECT_NE(ida, idb);
    // The newcomer hears of its own join but gets no notice for alice, who was there before; alice
    // hears of both.
    ASSERT_TRUE(b.Next(r));
    EXPECT_EQ(r, Joined(idb, "bob"));
    ASSERT_TRUE(a.Next(r));
    EXPECT_EQ(r, Joined(idb, "bob"));

    // The last byte of the refusal gives the reason: 1 for a wrong key, 2 for a name in use, 0 for
    // an unacceptable name. The key is compared with case and judged before the name, hence 1 for
    // the second entry. All six go over one connection, which must survive two wrong keys.
    struct Refusal {
        std::string key, name;
        uint8_t why;
    } refusals[] = {
        {"KEY", "carol", 1}, {"", "", 1}, {"key", "", 0}, {"key", "alice", 2},
        {"key", std::string(65, 'n'), 0}, {"key", std::string("\0x", 2), 0},
    };
    Peer c(port);
    for (const Refusal& k : refusals) {
        c.Send(Peer::JoinPayload(k.key, k.name));
        ASSERT_TRUE(c.Next(r)) << k.name;
        EXPECT_EQ(r, (Bytes{0, 127, 0, k.why})) << k.name;
    }
    // A second join on a connection that is already a member is refused as well, here with the
    // member's own name.
    b.Send(Peer::JoinPayload("key", "bob"));
    ASSERT_TRUE(b.Next(r));
    EXPECT_EQ(r, (Bytes{0, 127, 0, 2}));

    // Several requests in one write are all answered, in order.
    Bytes burst;
    // The third request is a relay to id 0, which no member has; its refusal repeats that id.
    const Bytes reqs[] = {{80, 0}, {84, 0}, {1, 0, 0, 0, 0, 0, 'x'}};
    for (const Bytes& q : reqs)
        NOSAppendFrame(burst, q.data(), q.size());
    ASSERT_TRUE(a.SendRaw(burst));
    ASSERT_TRUE(a.Next(r));
    EXPECT_EQ(r, Cat({0, 80, 0, 1, 0, 10}, Bytes{'1', ',', ' ', '0', ',', ' ', '0', ',', ' ', '2'}));
    ASSERT_TRUE(a.Next(r));
    // The list holds a four-byte count, then id, two-byte length and name for each member, alice
    // before bob.
    const Bytes list = Cat(Cat(Cat({0, 84, 0, 1}, U32(2)), Cat(U32(ida), {0, 5, 'a', 'l', 'i', 'c', 'e'})),
                           Cat(U32(idb), {0, 3, 'b', 'o', 'b'}));
    EXPECT_EQ(r, list);
    ASSERT_TRUE(a.Next(r));
    EXPECT_EQ(r, Cat({0, 1, 0, 0}, U32(0)));

    // A relay to one member is 1, 0, the target id and the data. The receiver gets the data alone,
    // with nothing about the sender.
    a.Send(Cat(Cat({1, 0}, U32(idb)), {'h', 'i'}));
    ASSERT_TRUE(b.Next(r));
    EXPECT_EQ(r, (Bytes{'h', 'i'}));
    // Data that would pass for a server notice is refused.
    for (uint8_t lead : {0, 78, 79}) {
        // These values open the server's own replies, leave notices and join notices, so a
        // receiver could not tell such data from them. The refusal goes to the sender and names
        // the target.
        a.Send(Cat(Cat({1, 0}, U32(idb)), {lead, 1}));
        ASSERT_TRUE(a.Next(r));
        EXPECT_EQ(r, Cat({0, 1, 0, 0}, U32(idb)));
    }
    // A second byte of 1 means everyone, the sender included, and no id follows.
    a.Send({1, 1, 'a', 'l', 'l'});
    ASSERT_TRUE(a.Next(r));
    EXPECT_EQ(r, (Bytes{'a', 'l', 'l'}));
    ASSERT_TRUE(b.Next(r));
    EXPECT_EQ(r, (Bytes{'a', 'l', 'l'}));
    // Relay data beyond what one message can carry is not delivered.
    const Bytes big = Cat(Cat({1, 0}, U32(idb)), Bytes(32768, 'z'));
    // The frame length is written by hand, high byte first: 6 + 32768 is 32774, or 0x8006, sent as
    // 0x80, 0x06.
    ASSERT_TRUE(a.SendRaw(Cat({uint8_t(big.size() >> 8), uint8_t(big.size())}, big)));
    ASSERT_TRUE(a.Next(r));
    EXPECT_EQ(r, Cat({0, 1, 0, 0}, U32(idb)));

    // Leaving with 126 has two effects: the others get 78 with the id, and the server closes the
    // connection.
    b.Send({126});
    ASSERT_TRUE(a.Next(r));
    EXPECT_EQ(r, Cat({78}, U32(idb)));
    EXPECT_TRUE(b.ClosedWithin(5000));
}

// Runs the same session twice, once through the GCC style names and once through the Microsoft
// style ones. Windows loads each differently named copy as a module of its own, with its own
// connection state.
TEST_F(NetTest, ClientLibraryUnderBothNameSets)
{
    Start();
    const std::string dir = ExeDir();
    struct NameSet {
        const char* copy;
        const char *connect, *shutdown, *send, *recv, *poke8, *pokeString, *format, *peek8, *peek32, *peekArray8;
    } sets[] = {
        {"QZSockC_g.dll", "_Z12QZSC_ConnectPKct", "_Z13QZSC_ShutDownv", "_Z9QZSC_Sendi", "_Z9QZSC_Recvi",
         "_Z10QZSC_Poke8h", "_Z15QZSC_PokeStringPKc", "_Z21QZSC_PokeStringFormatPKcz", "_Z10QZSC_Peek8Rh",
         "_Z11QZSC_Peek32Rm", "_Z15QZSC_PeekArray8Phi"},
        {"QZSockC_m.dll", "?QZSC_Connect@@YA_NPBDG@Z", "?QZSC_ShutDown@@YAXXZ",
         "?QZSC_Send@@YA?AW4QZSCReturnEnum@@H@Z", "?QZSC_Recv@@YA?AW4QZSCReturnEnum@@H@Z",
         "?QZSC_Poke8@@YAXE@Z", "?QZSC_PokeString@@YA_NPBD@Z", "?QZSC_PokeStringFormat@@YA_NPBDZZ",
         "?QZSC_Peek8@@YA_NAAE@Z", "?QZSC_Peek32@@YA_NAAK@Z", "?QZSC_PeekArray8@@YA_NPAEH@Z"},
    };
    int n = 0;
    for (const NameSet& s : sets) {
        // FALSE lets the copy replace one left by an earlier run.
        ASSERT_TRUE(CopyFileA((dir + "QZSockC.dll").c_str(), (dir + s.copy).c_str(), FALSE));
        HMODULE dll = LoadLibraryA((dir + s.copy).c_str());
        ASSERT_TRUE(dll);
        auto connectFn = Bind<bool (*)(const char*, unsigned short)>(dll, s.connect);
        auto shutdownFn = Bind<void (*)()>(dll, s.shutdown);
        auto sendFn = Bind<int (*)(int)>(dll, s.send);
        auto recvFn = Bind<int (*)(int)>(dll, s.recv);
        auto poke8 = Bind<void (*)(unsigned char)>(dll, s.poke8);
        auto pokeString = Bind<bool (*)(const char*)>(dll, s.pokeString);
        auto format = Bind<bool (*)(const char*, ...)>(dll, s.format);
        auto peek8 = Bind<bool (*)(unsigned char&)>(dll, s.peek8);
        auto peek32 = Bind<bool (*)(unsigned long&)>(dll, s.peek32);
        auto peekArray8 = Bind<bool (*)(unsigned char*, int)>(dll, s.peekArray8);
        ASSERT_TRUE(connectFn && shutdownFn && sendFn && recvFn && poke8 && pokeString && format && peek8 &&
                    peek32 && peekArray8) << s.copy;
        EXPECT_EQ(sendFn(100), 0);  // not connected yet
        ASSERT_TRUE(connectFn("127.0.0.1", port));
        poke8(127);
        pokeString("key");
        // The name is "5" in the first pass and "6" in the second, so the second join cannot clash
        // with a first client whose leaving is still being handled.
        ASSERT_TRUE(format("%d", 5 + n));  // one character from two
        ASSERT_EQ(sendFn(1000), 2);
        ASSERT_EQ(recvFn(5000), 2);
        unsigned char b[3];
        unsigned long id = 0;
        ASSERT_TRUE(peekArray8(b, 3));
        EXPECT_EQ(Bytes(b, b + 3), (Bytes{0, 127, 1}));
        EXPECT_TRUE(peek32(id));
        // The join reply is 3 + 4 bytes long and fully read by now, so a further read has to fail.
        EXPECT_FALSE(peek8(b[0]));
        // Relay to itself a text made by the formatter: it comes back byte for byte.
        poke8(1);
        poke8(0);
        Bind<void (*)(unsigned long)>(dll, n ? "?QZSC_Poke32@@YAXK@Z" : "_Z11QZSC_Poke32m")(id);
        // A leading byte that is not 0, 78 or 79 keeps the server from refusing the relay, and it
        // lets the loop below tell the relay from a notice.
        poke8('X');
        ASSERT_TRUE(format("%d-%s", 12, "ab"));
        // The own join notice may still be on its way; the relay follows it.
        ASSERT_EQ(sendFn(1000), 2);
        unsigned char first = 0;
        do {
            ASSERT_EQ(recvFn(5000), 2);
            ASSERT_TRUE(peek8(first));
        } while (first == 79 || first == 78);
        unsigned char rest[7];
        ASSERT_TRUE(peekArray8(rest, 7));
        // The formatted text travels as a two-byte length and its characters: "12-ab" is 0, 5 and
        // five bytes.
        EXPECT_EQ(Bytes(rest, rest + 7), (Bytes{0, 5, '1', '2', '-', 'a', 'b'}));
        shutdownFn();
        // The second call checks that shutting down twice is tolerated.
        shutdownFn();
        FreeLibrary(dll);
        ++n;
    }
}

TEST_F(NetTest, ExportsUnderBothNameSets)
{
    HMODULE c = LoadLibraryA("QZSockC.dll");
    ASSERT_TRUE(c);
    char path[MAX_PATH + 1] = {};
    GetModuleFileNameA(c, path, MAX_PATH);
    // Every name of the export directory that names a QZSC_ call, bound back by name.
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(c);
    // A module handle is the address the image is loaded at, and the offsets in its headers count
    // from there.
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(reinterpret_cast<const char*>(c) + dos->e_lfanew);
    const auto& dirEntry = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    const auto* exp = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(reinterpret_cast<const char*>(c) + dirEntry.VirtualAddress);
    const auto* names = reinterpret_cast<const DWORD*>(reinterpret_cast<const char*>(c) + exp->AddressOfNames);
    int gcc = 0, msvc = 0;
    for (DWORD i = 0; i < exp->NumberOfNames; ++i) {
        const char* name = reinterpret_cast<const char*>(c) + names[i];
        EXPECT_TRUE(GetProcAddress(c, name)) << name;
        gcc += std::strncmp(name, "_Z", 2) == 0;
        msvc += name[0] == '?';
    }
    EXPECT_EQ(gcc, 32);
    EXPECT_EQ(msvc, 32);
    // The two spellings of the char overload must lead to one and the same function.
    EXPECT_EQ(GetProcAddress(c, "?QZSC_Poke8@@YAXD@Z") == GetProcAddress(c, "_Z10QZSC_Poke8c"), true);
    FreeLibrary(c);
    for (const char* name : {"_Z11QZGS_CreatetPKc", "_Z13QZGS_Shutdownv", "?QZGS_Create@@YA_NGPBD@Z",
                             "?QZGS_Shutdown@@YAXXZ"})
        EXPECT_TRUE(GetProcAddress(srv.dll, name)) << name;
}

TEST_F(NetTest, RestartPortInUseAndStaysLoaded)
{
    Start();
    const unsigned short other = FreePort();
    {
        Peer p(port);
        EXPECT_NE(p.Join("key", "x"), 0u);
    }
    // Binding is enough to occupy the port; the holder never listens.
    SOCKET holder = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_port = htons(other);
    ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    EXPECT_FALSE(srv.create(other, ""));
    closesocket(holder);
    // The first server was not shut down by the test, so this also covers a create that follows
    // another.
    ASSERT_TRUE(srv.create(other, ""));
    {
        Peer p(other);
        EXPECT_NE(p.Join("", "x"), 0u);
    }
    // The game drops its reference while the server runs: the library stays.
    HMODULE again = LoadLibraryA("QZGServer.dll");
    FreeLibrary(srv.dll);
    EXPECT_TRUE(GetModuleHandleA("QZGServer.dll"));
    Peer p(other);
    EXPECT_NE(p.Join("", "y"), 0u);
    // The first reference is already given up, so the destructor must free the second one.
    srv.dll = again;
}

TEST_F(NetTest, HostileClientsLeaveOthersUnharmed)
{
    srv.setLimit(2, 1500);     // frame deadline
    srv.setLimit(3, 1500);     // write stall
    srv.setLimit(5, 200000);   // queue bytes
    // Three members and three misbehaving peers come first, so the six of the flood make 12
    // against a cap of 8.
    srv.setLimit(0, 8);        // connections
    Start();
    // The tiny receive buffer makes data for this peer pile up in the server sooner.
    Peer a(port), b(port), slow(port, 4096);
    Bytes r;
    const uint32_t ida = a.Join("key", "a");
    const uint32_t idb = b.Join("key", "b");
    const uint32_t ids = slow.Join("key", "slow");
    ASSERT_TRUE(ida && idb && ids);
    Peer trickler(port), garbage(port), badkeys(port);
    // Announces 40 bytes and sends one, so the frame stays unfinished until its deadline.
    trickler.SendRaw({0, 40, 1});
    // The first two bytes announce 65535, far more than the 3000 that follow.
    garbage.SendRaw(Bytes(3000, 0xFF));
    for (int i = 0; i < 5; ++i)
        badkeys.Send(Peer::JoinPayload("nope", "n"));
    // Beyond the cap every new connection is closed at once.
    std::vector<std::unique_ptr<Peer>> flood;
    for (int i = 0; i < 6; ++i)
        flood.emplace_back(new Peer(port));
    EXPECT_TRUE(flood.back()->ClosedWithin(5000));
    EXPECT_TRUE(badkeys.ClosedWithin(5000));
    EXPECT_TRUE(trickler.ClosedWithin(10000));

    // Big relays to all: the member that never reads is let go, the others get all.
    const int kCount = 1000;
    Bytes data = Cat({1, 1}, Bytes(8000, 'd'));
    int got = 0, left = 0;
    for (int i = 0; i < kCount; ++i) {
        // Changes the first data byte from message to message, always a lower-case letter and so
        // never a refused lead byte.
        data[2] = static_cast<uint8_t>('a' + i % 26);
        ASSERT_TRUE(a.Send(data));
        // The readers keep up between sends so that only the slow one falls behind.
        while (b.Next(r, 0)) {
        }
        while (a.Next(r, 0)) {
            // Join notices still waiting for this peer match neither test and are passed over.
            got += r.size() == 8000;
            left += r == Cat({78}, U32(ids));
        }
    }
    for (;;) {
        // The 10 seconds apply to each frame, not to the whole loop; a time-out leaves the counts
        // for the checks below.
        if (!a.Next(r, 10000))
            break;
        if (r.size() == 8000)
            ++got;
        else if (r == Cat({78}, U32(ids)))
            ++left;
        if (got == kCount && left == 1)
            break;
    }
    EXPECT_EQ(got, kCount);
    EXPECT_EQ(left, 1);
}

// Shutting down on a thread of its own turns a hang into a failed wait instead of a blocked test.
DWORD WINAPI ShutdownThread(void* server)
{
    static_cast<Server*>(server)->shutdownFn();
    return 0;
}

TEST_F(NetTest, ShutdownWithAStuckClientEnds)
{
    srv.setLimit(3, 60000);  // the stall deadline alone would not end it soon
    srv.setLimit(4, 1000);   // grace
    Start();
    Peer a(port), stuck(port);
    ASSERT_TRUE(a.Join("key", "a"));
    ASSERT_TRUE(stuck.Join("key", "stuck"));
    // About 3 MB go out to everyone and neither peer reads, so the server still has data pending
    // when it is told to stop.
    for (int i = 0; i < 100; ++i)
        a.Send(Cat({1, 1}, Bytes(30000, 'q')));
    HANDLE t = CreateThread(nullptr, 0, ShutdownThread, &srv, 0, nullptr);
    ASSERT_TRUE(t);
    // The 30 seconds lie below the 60 second stall limit, so waiting out that limit would fail the
    // test.
    EXPECT_EQ(WaitForSingleObject(t, 30000), WAIT_OBJECT_0);
    CloseHandle(t);
    EXPECT_TRUE(stuck.ClosedWithin(5000));
}

TEST_F(NetTest, ConnectionsThatNeverJoinAreClosed)
{
    srv.setLimit(1, 800);  // join deadline
    Start();
    srv.setLimit(1, 30000);  // later servers get the usual deadline again
    Peer member(port), idle(port);
    ASSERT_TRUE(member.Join("key", "member"));
    // Once this returns, the member has outlived the same deadline, so its request below shows
    // that joining lifted it.
    EXPECT_TRUE(idle.ClosedWithin(10000));
    // A member is past the join deadline for good.
    Bytes r;
    member.Send({84, 0});  // the member list, after any notices
    // The member's own join notice comes first; byte 1 tells the list reply from it.
    do
        ASSERT_TRUE(member.Next(r));
    while (r.size() < 2 || r[1] != 84);
    EXPECT_EQ(Bytes(r.begin(), r.begin() + 4), (Bytes{0, 84, 0, 1}));
}

}  // namespace
