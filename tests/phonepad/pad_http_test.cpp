// Request heads, routing and the exact answers of the pad server, fed as bytes.
#include <gtest/gtest.h>

#include "phonepad/pad_http.h"

using namespace veltrano::phonepad;

namespace {

// Builds a request head that stops before the closing blank line, which is the shape ScanHead
// returns. Any extra headers go after the fixed Host line and must end with their own CRLF.
std::string Head(std::string_view method, std::string_view target, std::string_view headers = {}) {
    return std::string(method) + " " + std::string(target) + " HTTP/1.1\r\nHost: phone-lan.test\r\n" +
           std::string(headers);
}

// Answers with the pairing key that the upgrade cases use and a page reader returning a ten-byte
// body, which is why every expected 200 answer says Content-Length: 10.
Answer RespondTo(const std::string& head) {
    return Respond(head, "abcdefgh23", [] { return std::string("<p>pad</p>"); });
}

} // namespace

TEST(PadHttp, HeadEndsAtTheBlankLineAndKeepsWhatFollows) {
    const std::string inbox = "GET / HTTP/1.1\r\nHost: x\r\n\r\nNEXT";
    const HeadScan scan = ScanHead(inbox);
    ASSERT_EQ(scan.State, HeadScan::Status::Complete);
    EXPECT_EQ(scan.Head, "GET / HTTP/1.1\r\nHost: x\r\n");
    // Consumed covers the head and its blank line, so the bytes of a following request stay in the
    // inbox for the next scan.
    EXPECT_EQ(inbox.substr(scan.Consumed), "NEXT");

    EXPECT_EQ(ScanHead("GET / HTTP/1.1\r\nHost: x\r\n").State, HeadScan::Status::Incomplete);
    EXPECT_EQ(ScanHead(std::string(8191, 'a')).State, HeadScan::Status::Incomplete);
    // Without a blank line, 8191 bytes are still Incomplete and 8192 are TooLong, so the limit
    // trips on the 8192nd unterminated byte.
    EXPECT_EQ(ScanHead(std::string(8192, 'a')).State, HeadScan::Status::TooLong);
    // A blank line anywhere in a long inbox still completes the head.
    EXPECT_EQ(ScanHead(std::string(9000, 'a') + "\r\n\r\n").State, HeadScan::Status::Complete);
}

// Only the paths "/" and "/index.html" serve the page, whatever the method or query. Near misses
// in spelling, letter case or percent-encoding, other files, and a line that is not a request all
// get the same empty 404.
TEST(PadHttp, RoutesByExactPath) {
    const std::string page =
        "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n"
        "Content-Length: 10\r\nConnection: close\r\n\r\n<p>pad</p>";
    const std::string notFound = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    const struct {
        std::string Head;
        std::string Expected;
    } cases[] = {
        {Head("GET", "/"), page},
        {Head("GET", "/?utm=1&k=zz"), page},
        {Head("POST", "/"), page},
        {Head("GET", "/index.html"), page},
        {Head("GET", "/index.htm"), notFound},
        {Head("GET", "/Index.html"), notFound},
        {Head("GET", "/%69ndex.html"), notFound},
        {Head("GET", "/favicon.ico"), notFound},
        {"garbage\r\n", notFound},
    };
    for (const auto& c : cases) {
        const Answer answer = RespondTo(c.Head);
        EXPECT_EQ(answer.Bytes, c.Expected) << c.Head;
        // No plain route asks the connection to switch protocols.
        EXPECT_FALSE(answer.Upgrade);
    }
}

TEST(PadHttp, ServesTheManifest) {
    // The manifest length is pinned because the expected Content-Length below is written by hand,
    // so changing the manifest text means updating both numbers.
    EXPECT_EQ(Manifest.size(), 153u);
    EXPECT_EQ(RespondTo(Head("GET", "/manifest.json")).Bytes,
              "HTTP/1.1 200 OK\r\nContent-Type: application/manifest+json\r\nContent-Length: 153\r\n"
              "Connection: close\r\n\r\n" +
                  std::string(Manifest));
}

// An upgrade needs a parameter named exactly k holding exactly the key, in any position of the
// query, and a non-blank Sec-WebSocket-Key whose name matches regardless of case. Every other
// combination gets 403.
TEST(PadHttp, UpgradesOnlyWithTheExactPairingKey) {
    const std::string key = "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n";
    const struct {
        std::string Query;
        std::string Headers;
        bool Upgrade;
    } cases[] = {
        {"k=abcdefgh23", key, true},
        {"v=2&k=abcdefgh23", key, true},
        {"k=abcdefgh23&v=2", key, true},
        {"k=abcdefgh23x", key, false},
        {"kk=abcdefgh23", key, false},
        {"k=ABCDEFGH23", key, false},
        {"", key, false},
        {"k=abcdefgh23", "", false},
        {"k=abcdefgh23", "Sec-WebSocket-Key:  \t \r\n", false},
        {"k=abcdefgh23", "SEC-WEBSOCKET-KEY: dGhlIHNhbXBsZSBub25jZQ==\r\n", true},
    };
    const std::string forbidden = "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    for (const auto& c : cases) {
        const Answer answer = RespondTo(Head("GET", "/ws?" + c.Query, c.Headers));
        EXPECT_EQ(answer.Upgrade, c.Upgrade) << c.Query << " / " << c.Headers;
        // Refusals are compared byte for byte, while accepted upgrades are checked byte for byte
        // in the next test.
        if (!c.Upgrade) {
            EXPECT_EQ(answer.Bytes, forbidden);
        }
    }
}

TEST(PadHttp, AcceptValueFollowsTheWebSocketRule) {
    // The worked example of RFC 6455, section 1.3.
    EXPECT_EQ(AcceptValue("dGhlIHNhbXBsZSBub25jZQ=="), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
    // The header name is in mixed case and the value is padded with a tab and spaces. The value
    // must be trimmed before hashing, or the accept value would not match the example.
    const Answer answer =
        RespondTo(Head("GET", "/ws?k=abcdefgh23", "sec-websocket-KEY:\t dGhlIHNhbXBsZSBub25jZQ== \r\n"));
    EXPECT_EQ(answer.Bytes,
              "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
              "Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n");
    // The key's value keeps its case: another case is another key.
    EXPECT_EQ(WebSocketKey("GET / HTTP/1.1\r\nSec-Websocket-Key: AbC\r\n"), "AbC");
}

// Respond calls the page reader only on the routes that serve the page. The upgrade, manifest and
// 404 routes leave the counter at zero, and one page request reads it exactly once.
TEST(PadHttp, ReadsThePageOnlyWhenItIsNeeded) {
    int reads = 0;
    const auto page = [&reads] {
        ++reads;
        return std::string("x");
    };
    for (const char* other : {"/ws?k=abcdefgh23", "/manifest.json", "/favicon.ico"})
        Respond(Head("GET", other), "abcdefgh23", page);
    EXPECT_EQ(reads, 0);
    Respond(Head("GET", "/"), "abcdefgh23", page);
    EXPECT_EQ(reads, 1);
}
