// The pad server over real loopback sockets: ports, plain answers and their close, the
// WebSocket upgrade, frames on the wire and slots changing hands between connections.
#include <arpa/inet.h>
#include <filesystem>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "tests/phonepad/pad_server_fixture.h"
#include "tests/support/configure.h"
#include "tests/support/temporary_folder.h"

using namespace testing_support;
using veltrano::phonepad::PadServer;
using veltrano::phonepad::PadSessions;

namespace {

// Holds a port the way another program would.
class PortHolder {
  public:
    // Binding with SO_REUSEADDR and then listening makes the port look busy to the server, so
    // Start has to move past it.
    explicit PortHolder(int port) : Fd(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        // Earlier tests' connections may linger on the port in TIME_WAIT.
        const int one = 1;
        setsockopt(Fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        // A failed bind reports which port could not be held.
        EXPECT_EQ(bind(Fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << port;
        listen(Fd, 1);
    }
    // Closing the socket frees the port again, which the retry after erasing a holder relies on.
    ~PortHolder() { close(Fd); }

  private:
    int Fd;
};

// These are the exact bytes produced by the fixture's ten-byte page "<p>pad</p>".
const std::string Page =
    "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n"
    "Content-Length: 10\r\nConnection: close\r\n\r\n<p>pad</p>";

} // namespace

// With 8732 to 8740 held, the first Start lands on 8741. Once 8741 is held too, no port in the
// range is free, and Start fails without leaving the server marked as started.
TEST(PadServerPorts, TakesTheFirstFreePortAndFailsWhenAllTenAreTaken) {
    std::vector<std::unique_ptr<PortHolder>> held;
    for (int port = 8732; port <= 8740; ++port)
        held.push_back(std::make_unique<PortHolder>(port));
    {
        PadSessions sessions;
        PadServer server(sessions, veltrano::platform::MonotonicSeconds);
        ASSERT_TRUE(server.Start({"", "k", "c"}));
        EXPECT_EQ(server.Port(), 8741);
    }
    held.push_back(std::make_unique<PortHolder>(8741));
    PadSessions sessions;
    PadServer server(sessions, veltrano::platform::MonotonicSeconds);
    EXPECT_FALSE(server.Start({"", "k", "c"}));
    EXPECT_FALSE(server.Started());
    // A later start tries again.
    held.erase(held.begin() + 3);
    ASSERT_TRUE(server.Start({"", "k", "c"}));
    EXPECT_EQ(server.Port(), 8735);
}

// Each request arrives in pieces with pauses between them, so the server has to wait for the blank
// line before answering and closing its side. The last case sends 5000 + 3192 = 8192 bytes with no
// blank line, which hits the head limit, so the connection closes with nothing sent.
TEST_F(PadServerTest, AnswersPlainRequestsAndClosesItsSide) {
    const struct {
        std::vector<std::string> Pieces;
        std::string Answer;
    } cases[] = {
        {{"GET /?x=1 HTTP/1.1\r\nHost: a\r\n\r\n"}, Page},
        {{"GE", "T / HTTP/1.1\r\nHo", "st: a\r\n", "\r", "\n"}, Page},
        {{"GET /index.htm HTTP/1.1\r\n\r\n"},
         "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"},
        {{"GET /ws?k=wrongkey HTTP/1.1\r\nSec-WebSocket-Key: a\r\n\r\n"},
         "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"},
        {{std::string(5000, 'a'), std::string(3192, 'b')}, ""},
    };
    for (const auto& c : cases) {
        PhoneSocket phone(Server.Port());
        for (const std::string& piece : c.Pieces) {
            phone.Write(piece);
            // The 20 ms pauses make each piece likely to reach the server as its own read.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_TRUE(phone.Closed()) << c.Pieces[0];
        EXPECT_EQ(phone.Received(), c.Answer) << c.Pieces[0];
    }
}

// After a plain answer the server keeps counting the connection until the client closes or the
// fixture's grace period runs out.
TEST_F(PadServerTest, DropsAPlainlyAnsweredClientWhenItClosesOrAfterTheGracePeriod) {
    PhoneSocket lingering(Server.Port());
    lingering.Write("GET /nothing HTTP/1.1\r\n\r\n");
    EXPECT_TRUE(lingering.Closed());
    {
        PhoneSocket polite(Server.Port());
        polite.Write("GET /nothing HTTP/1.1\r\n\r\n");
        EXPECT_TRUE(polite.Closed());
        // Both clients are still counted after their answers because neither has closed yet.
        EXPECT_TRUE(Eventually([&] { return Server.Connections() == 2; }));
    }
    // Within 400 ms the count falls to one, because the polite client's close removes it without
    // waiting for the grace period.
    EXPECT_TRUE(Eventually([&] { return Server.Connections() == 1; }, 400));
    // The lingering one never closes: the grace period ends it.
    EXPECT_TRUE(Eventually([&] { return Server.Connections() == 0; }));
    // Bytes after the answer are ignored.
    PhoneSocket chatty(Server.Port());
    // Two requests arrive in one write, and only the first one is answered before the server
    // closes.
    chatty.Write("GET / HTTP/1.1\r\n\r\nGET / HTTP/1.1\r\n\r\n");
    EXPECT_TRUE(chatty.Closed());
    EXPECT_EQ(chatty.Received(), Page);
}

// With padPage set, the server reads the file on every page request, so each edit shows at once.
// After the file is removed, the last body that was read is still served.
TEST_F(PadServerTest, ServesThePageDeveloperFileFreshOnEachRequest) {
    TemporaryFolder folder;
    const std::string file = folder.File("pad.html");
    WriteFile(file, "first");
    Configure([&](VLTConfiguration& c) { c.padPage = QString::fromStdString(file); });
    const auto body = [this] {
        PhoneSocket phone(Server.Port());
        phone.Write("GET / HTTP/1.1\r\n\r\n");
        // Closed waits for the server to close, so Received holds the whole answer before the body
        // is cut off after the blank line.
        phone.Closed();
        const std::string answer = phone.Received();
        return answer.substr(answer.find("\r\n\r\n") + 4);
    };
    EXPECT_EQ(body(), "first");
    WriteFile(file, "second edit");
    EXPECT_EQ(body(), "second edit");
    std::filesystem::remove(file);
    EXPECT_EQ(body(), "second edit");
    // Unsetting padPage returns later tests to the built-in page.
    Configure([&](VLTConfiguration& c) { c.padPage = std::nullopt; });
}

// The first text frame travels in the same write as the upgrade request. The server must handle
// the bytes left after the head and reply with the greeting and then the slot.
TEST_F(PadServerTest, HandlesAFrameThatCameWithTheHandshake) {
    PhoneSocket phone(Server.Port());
    const auto head = phone.Upgrade(PairingKey, MaskedFrame(1, R"({"hello":"Ann","id":"a1"})"));
    ASSERT_TRUE(head);
    EXPECT_NE(head->find("Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n"), std::string::npos);
    EXPECT_EQ(phone.ReadText(), R"({"mac":"Ann's computer"})");
    EXPECT_EQ(phone.ReadText(), R"({"slot":0,"name":"Ann"})");
}

// A 1024-byte text payload is accepted, and a 200-byte ping (opcode 9) gets a pong (opcode 10)
// echoing only its first 125 bytes. A 1025-byte payload, an unmasked frame and a close frame each
// make the server close that connection.
TEST_F(PadServerTest, FrameLimitsOnTheWire) {
    auto fits = Connected();
    fits->SendText("{" + std::string(1023, ' '));
    fits->SendFrame(9, std::string(200, 'p'));
    const auto pong = fits->ReadFrame();
    ASSERT_TRUE(pong);
    EXPECT_EQ(pong->Opcode, 10);
    EXPECT_EQ(pong->Payload, std::string(200, 'p').substr(0, 125));

    const struct {
        const char* What;
        std::string Bytes;
    } refused[] = {
        {"payload of 1025", MaskedFrame(1, std::string(1025, '1'))},
        {"unmasked", std::string("\x81\x03"
                                 "272")},
        {"close", MaskedFrame(8, "")},
    };
    for (const auto& c : refused) {
        auto phone = Connected();
        phone->Write(c.Bytes);
        EXPECT_TRUE(phone->Closed()) << c.What;
    }
    // Once the three refused phones are dropped, only the phone whose frames fit is still counted.
    EXPECT_TRUE(Eventually([&] { return Server.Connections() == 1; }));
}

TEST_F(PadServerTest, ButtonsReachTheSlotAndAFifthPhoneKicksOne) {
    std::vector<std::unique_ptr<PhoneSocket>> phones;
    for (int n = 0; n < 4; ++n)
        phones.push_back(Joined("p" + std::to_string(n)));
    phones[2]->SendText("272");
    // Read is polled because the button word reaches the slot table on the server thread.
    EXPECT_TRUE(Eventually([&] { return Sessions.Read(2, veltrano::platform::MonotonicSeconds()) == 272; }));

    auto late = Connected();
    late->SendText(R"({"hello":"Eve","id":"eve"})");
    // With all four slots taken, a hello without a kick gets the list of held pads instead of a
    // slot.
    EXPECT_EQ(late->ReadText().substr(0, 9), R"({"full":[)");
    // A numeric kick of slot 2 gives Eve that slot. The old holder is told who took it and is then
    // closed.
    late->SendText(R"({"hello":"Eve","id":"eve","kick":2})");
    EXPECT_EQ(late->ReadText(), R"({"slot":2,"name":"Eve"})");
    EXPECT_EQ(phones[2]->ReadText(), R"({"kicked":"Eve"})");
    EXPECT_TRUE(phones[2]->Closed());
    // The kicked phone's held buttons left with it.
    EXPECT_TRUE(Eventually([&] { return Sessions.Read(2, veltrano::platform::MonotonicSeconds()) == 0; }));
}

TEST_F(PadServerTest, AReconnectingPhoneGetsItsSlotBack) {
    auto first = Joined("p0");
    auto second = Joined("p1");
    first.reset();
    // Held counts only connected holders, yet Has still reports slot 0 because it is reserved for
    // id p0.
    EXPECT_TRUE(Eventually([&] { return Sessions.Held() == 1; }));
    EXPECT_TRUE(Sessions.Has(0, veltrano::platform::MonotonicSeconds()));
    auto back = Connected();
    back->SendText(R"({"hello":"p0","id":"p0"})");
    EXPECT_EQ(back->ReadText(), R"({"slot":0,"name":"p0"})");
    // The same id on a new connection while the old one is open: the old one goes silently.
    auto again = Connected();
    again->SendText(R"({"hello":"p1","id":"p1"})");
    EXPECT_EQ(again->ReadText(), R"({"slot":1,"name":"p1"})");
    // The superseded connection is closed without being sent any text.
    EXPECT_TRUE(second->Closed());
    EXPECT_EQ(second->Received(), "");
}

TEST_F(PadServerTest, TheComputerDisconnectsAPhone) {
    auto phone = Joined("p0");
    // A disconnect from the computer side sends kicked with an empty name, closes the phone and
    // frees its slot.
    Server.Disconnect(0);
    EXPECT_EQ(phone->ReadText(), R"({"kicked":""})");
    EXPECT_TRUE(phone->Closed());
    EXPECT_FALSE(Sessions.Has(0, veltrano::platform::MonotonicSeconds()));
}
