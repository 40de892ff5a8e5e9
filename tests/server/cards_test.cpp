// Memory cards: stored per player and game as uploaded, checked before they are kept.
#include "tests/server/hub_test.h"
#include "tests/support/gzip_tool.h"

#include <QCryptographicHash>
#include <QFile>
#include <optional>
#include <zlib.h>

using namespace hub_test;

namespace {

// The uncompressed size every card must have: the eight-byte header that card() writes plus
// 1'048'576 bytes. The size cases below add or drop one byte from it, and the upload limit test
// derives its body length from it.
constexpr qsizetype CardSize = 1'048'584;

using testing_support::GzipWithTool;

// Fills CardSize bytes with `fill` and then overwrites the first eight with the header. So
// card(1), card(2) and card(9) differ only after the header, and each has its own digest for the
// tests to tell them apart.
QByteArray card(char fill) {
    QByteArray bytes(CardSize, fill);
    bytes.replace(0, 8, "V32-MEMC");
    return bytes;
}

// Lower-case hex SHA-256 of the uncompressed card, the spelling the hub accepts in X-Card-Sha. The
// upper-case case below relies on any other spelling being refused.
QByteArray sha(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// Uploads `body` as a gzip card, with the digest and time stamp sent as headers rather than in the
// body. `preconditions` go last so the conditional tests can add If-Match or If-None-Match. The
// defaults target star-catcher with a full time stamp.
HubServer::Answer put(HubServer& hub, const QString& token, const QByteArray& body, const QByteArray& digest,
                      const QByteArray& updated = "2026-12-16T11:46:19.250Z",
                      const QByteArray& game = "star-catcher", const Headers& preconditions = {}) {
    return hub.request("PUT", "/api/veltrano/cards/" + game, body,
                       bearer(token) +
                           Headers{{"Content-Type", "application/gzip"},
                                   {"X-Card-Sha", digest},
                                   {"X-Card-Updated", updated}} +
                           preconditions);
}

// Reads back the stored card; the tests also call it with an empty token to get the 401 answer.
HubServer::Answer get(HubServer& hub, const QString& token, const QByteArray& game = "star-catcher") {
    return hub.request("GET", "/api/veltrano/cards/" + game, {}, bearer(token));
}

// Returns VmHWM, the process's peak resident size in KiB, or -1 when the status file can't be
// opened or has no such line. For the line "VmHWM:   12345 kB", mid(6) trimmed is "12345 kB" and
// its first field gives 12345.
qint64 peakMemoryKiB(qint64 pid) {
    QFile status(QString("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

} // namespace

TEST(HubCards, ACardComesBackAsUploadedWithItsDigestAndTimeStamp) {
    HubServer hub;
    const QString token = accountToken(hub, "ada@example.org");
    const QByteArray body = GzipWithTool(card(7));
    ASSERT_EQ(put(hub, token, body, sha(card(7))).status, 200);

    const HubServer::Answer answer = get(hub, token);
    ASSERT_EQ(answer.status, 200);
    // The answer is compared byte for byte with the gzip body that was sent, so the hub must keep
    // the upload exactly as it came rather than recompressing it.
    EXPECT_EQ(answer.body, body);
    EXPECT_EQ(headerOf(answer, "Content-Type"), "application/gzip");
    // With no Content-Encoding, an HTTP client hands the gzip file over as it is instead of
    // inflating it on the way.
    EXPECT_TRUE(headerOf(answer, "Content-Encoding").isEmpty());
    EXPECT_EQ(headerOf(answer, "X-Card-Sha"), sha(card(7)));
    EXPECT_EQ(headerOf(answer, "X-Card-Updated"), "2026-12-16T11:46:19.250Z");

    // Cards belong to one player and one game, and survive a restart.
    const QString other = accountToken(hub, "bob@example.org");
    EXPECT_EQ(get(hub, other).status, 404);
    EXPECT_EQ(get(hub, token, "av-demo").status, 404);
    // Stopping and starting the same hub object keeps its data folder, so the card read next must
    // come from storage.
    hub.stop();
    hub.start();
    EXPECT_EQ(get(hub, token).body, body);

    ASSERT_EQ(hub.request("DELETE", "/api/veltrano/cards/star-catcher", {}, bearer(token)).status, 200);
    // After the delete, the card answers 404, the same as a game that was never uploaded.
    EXPECT_EQ(get(hub, token).status, 404);
}

TEST(HubCards, UploadsThatAreNotExactlyTheirCardAreRefused) {
    HubServer hub;
    const QString token = accountToken(hub, "ada@example.org");
    const QByteArray good = card(1);
    // A whole valid card followed by a second gzip member. A reader that stops at the end of the
    // first stream would take it, so the hub must also check that nothing follows.
    QByteArray twoStreams = GzipWithTool(good) + GzipWithTool(QByteArray(1, 'x'));
    struct Case {
        const char* what;
        QByteArray body, digest, updated;
    };
    // The first four cases carry a full time stamp, so only the digest or the time stamp is at
    // fault. The rest use "t", which the conditional test below shows is accepted, so they fail on
    // the body alone.
    const Case cases[] = {
        {"digest of another card", GzipWithTool(good), sha(card(2)), "2026-12-16T11:46:19Z"},
        {"digest in upper case", GzipWithTool(good), sha(good).toUpper(), "2026-12-16T11:46:19Z"},
        {"time stamp with a space", GzipWithTool(good), sha(good), "2026-12-16 11:46:19Z"},
        {"no time stamp", GzipWithTool(good), sha(good), ""},
        {"one byte short", GzipWithTool(good.left(CardSize - 1)), sha(good.left(CardSize - 1)), "t"},
        {"one byte long", GzipWithTool(good + 'x'), sha(good + 'x'), "t"},
        {"not gzip", good.left(4096), sha(good), "t"},
        {"truncated stream", GzipWithTool(good).chopped(8), sha(good), "t"},
        {"a second stream after the card", twoStreams, sha(good), "t"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(put(hub, token, test.body, test.digest, test.updated).status, 400) << test.what;
    // None of the refused uploads left a card behind.
    EXPECT_EQ(get(hub, token).status, 404);
    // An identifier ending in a line break names no game (a "$"-anchored pattern would take it).
    EXPECT_EQ(put(hub, token, GzipWithTool(good), sha(good), "t", "star-catcher%0A").status, 404);
    // Without a token, both writing and reading answer 401.
    EXPECT_EQ(put(hub, "", GzipWithTool(good), sha(good)).status, 401);
    EXPECT_EQ(get(hub, "").status, 401);
}

TEST(HubCards, AGzipBombIsRefusedWithoutInflatingIt) {
    HubServer hub;
    const QString token = accountToken(hub, "ada@example.org");
    // 512 MiB of zeros in about half a megabyte: within the upload limit, far beyond a card.
    const QByteArray bomb = GzipWithTool(QByteArray(512 * 1024 * 1024, 0));
    // The bomb must be smaller than CardSize so the refusal comes from checking its contents, not
    // from the upload size limit tested below with 413.
    ASSERT_LT(bomb.size(), CardSize);
    // VmHWM only ever rises, so the difference between the two readings bounds what this one
    // request added to the hub's peak.
    const qint64 before = peakMemoryKiB(hub.pid());
    EXPECT_EQ(put(hub, token, bomb, sha(card(0))).status, 400);
    const qint64 after = peakMemoryKiB(hub.pid());
    // A peak of -1 would mean the status file could not be read, and the comparison below would
    // prove nothing.
    ASSERT_GT(before, 0);
    // The hub's peak grew by a few buffers, nowhere near the bomb's size.
    EXPECT_LT(after - before, 64 * 1024);
}

TEST(HubCards, AnUploadLargerThanAnyCompressedCardIsRefusedBeforeItIsRead) {
    HubServer hub;
    const QString token = accountToken(hub, "ada@example.org");
    // The body is 65 bytes longer than zlib's worst-case deflate size for a card. It must be
    // refused with 413, not with the 400 of a bad card.
    const QByteArray tooLarge(qsizetype(compressBound(CardSize)) + 65, 'x');
    EXPECT_EQ(put(hub, token, tooLarge, sha(card(0))).status, 413);
}

TEST(HubCards, ConditionalWritesReplaceOnlyTheCardTheClientSaw) {
    HubServer hub;
    const QString token = accountToken(hub, "ada@example.org");
    // A strong entity tag is the card's digest in double quotes; the "W/" case below checks that
    // the weak form never matches.
    const auto tag = [](const QByteArray& bytes) { return '"' + sha(bytes) + '"'; };
    // Reads X-Card-Sha from a fresh GET. When no card is stored the header is empty, which the
    // expected value "" below relies on.
    const auto stored = [&] { return headerOf(get(hub, token), "X-Card-Sha"); };
    struct Case {
        const char* what;
        std::optional<QByteArray> before; // the stored card, none when there is no card
        Headers preconditions;
        int status;
    };
    const Case cases[] = {
        {"no record, no card", std::nullopt, {{"If-None-Match", "*"}}, 200},
        {"no record, another computer's card", card(1), {{"If-None-Match", "*"}}, 412},
        {"the card last seen", card(1), {{"If-Match", tag(card(1))}}, 200},
        {"a card changed since", card(2), {{"If-Match", tag(card(1))}}, 412},
        {"a card deleted since", std::nullopt, {{"If-Match", tag(card(1))}}, 412},
        {"one of several tags", card(2), {{"If-Match", tag(card(1)) + ", " + tag(card(2))}}, 200},
        {"a weak tag never matches", card(1), {{"If-Match", "W/" + tag(card(1))}}, 412},
        {"any card, none stored", std::nullopt, {{"If-Match", "*"}}, 412},
        {"any card", card(1), {{"If-Match", "*"}}, 200},
        {"a hub client without preconditions", card(2), {}, 200},
    };
    for (const Case& test : cases) {
        // Each case starts with no card. The delete's status is ignored because there may be
        // nothing to delete.
        hub.request("DELETE", "/api/veltrano/cards/star-catcher", {}, bearer(token));
        if (test.before) {
            ASSERT_EQ(put(hub, token, GzipWithTool(*test.before), sha(*test.before)).status, 200);
        }
        const HubServer::Answer answer =
            put(hub, token, GzipWithTool(card(9)), sha(card(9)), "t", "star-catcher", test.preconditions);
        EXPECT_EQ(answer.status, test.status) << test.what;
        // Refused, nothing is stored; stored, the answer names the new card.
        const QByteArray expected = test.status == 200 ? sha(card(9)) : test.before ? sha(*test.before) : "";
        EXPECT_EQ(stored(), expected) << test.what;
        if (test.status == 200) {
            EXPECT_EQ(headerOf(answer, "ETag"), tag(card(9))) << test.what;
        }
    }
    // The last case left card(9) stored, and a plain GET carries the same ETag that the PUT
    // answered with.
    EXPECT_EQ(headerOf(get(hub, token), "ETag"), tag(card(9)));

    // A delete can be conditional too: a card that changed since is kept.
    const auto remove = [&](const QByteArray& match) {
        return hub
            .request("DELETE", "/api/veltrano/cards/star-catcher", {},
                     bearer(token) + Headers{{"If-Match", match}})
            .status;
    };
    // card(9) is stored, so a delete conditioned on card(1) answers 412 and keeps it.
    EXPECT_EQ(remove(tag(card(1))), 412);
    EXPECT_EQ(stored(), sha(card(9)));
    EXPECT_EQ(remove(tag(card(9))), 200);
    EXPECT_EQ(get(hub, token).status, 404);
}
