// Card compression as the server sees it, and decompression of whatever a server sends back.
#include <gtest/gtest.h>
#include <zlib.h>

#include "online/card_codec.h"

namespace {

// A gzip body that claims `mebibytes` MiB of zeros at a cost of about 1 KiB a MiB: one fully flushed
// block of 1 MiB of zeros repeated. It never ends, so it stands for any size.
QByteArray Bomb(int mebibytes) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    const QByteArray chunk(1 << 20, '\0');
    QByteArray out(1 << 16, '\0');
    QByteArray blocks[2];
    for (QByteArray& block : blocks) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(chunk.constData()));
        stream.avail_in = static_cast<uInt>(chunk.size());
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = static_cast<uInt>(out.size());
        deflate(&stream, Z_FULL_FLUSH);
        block = out.left(out.size() - stream.avail_out);
    }
    deflateEnd(&stream);
    return blocks[0] + blocks[1].repeated(mebibytes - 1);
}

QByteArray Card(qsizetype size) {
    QByteArray card(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        card[i] = static_cast<char>((i * 7919) >> 3);
    return card;
}

} // namespace

TEST(CardCodec, RoundTripIsGzip) {
    const QByteArray card = Card(1 << 20);
    const auto body = VLTCardCodec::Compress(card);
    ASSERT_TRUE(body);
    EXPECT_EQ(body->left(3), QByteArray("\x1f\x8b\x08"));
    EXPECT_LT(body->size(), card.size());
    EXPECT_EQ(VLTCardCodec::Decompress(*body), card);
    // An empty card is still one whole stream.
    EXPECT_EQ(VLTCardCodec::Decompress(*VLTCardCodec::Compress({})), QByteArray());
}

TEST(CardCodec, SizeLimitIsEightMebibytes) {
    struct Case {
        qint64 size;
        bool accepted;
    };
    for (const Case& test : {
             Case{VLTCardCodec::kFirstBuffer, true},
             Case{VLTCardCodec::kFirstBuffer + 1, true},
             Case{VLTCardCodec::kLargestCard, true},
             Case{VLTCardCodec::kLargestCard + 1, false},
         }) {
        const auto card = VLTCardCodec::Decompress(*VLTCardCodec::Compress(QByteArray(test.size, '\0')));
        EXPECT_EQ(card.has_value(), test.accepted) << test.size;
        if (card) {
            EXPECT_EQ(card->size(), test.size);
        }
    }
}

TEST(CardCodec, RefusesABodyThatUnpacksToGigabytes) {
    const QByteArray body = Bomb(4096);
    ASSERT_LT(body.size(), 16 << 20);
    EXPECT_FALSE(VLTCardCodec::Decompress(body));
}

TEST(CardCodec, RefusesWhatIsNotOneWholeGzipStream) {
    const QByteArray body = *VLTCardCodec::Compress(Card(4096));
    // qCompress gives a 4-byte length, then a zlib stream: 2 bytes of head, deflate, 4 of checksum.
    const QByteArray zlib = qCompress(Card(4096)).mid(4);
    for (const QByteArray& bad :
         {body.left(body.size() - 9), body.left(10), QByteArray(), QByteArray("not gzip"),
          zlib /* zlib wrapper */, zlib.mid(2).chopped(4) /* raw deflate */}) {
        EXPECT_FALSE(VLTCardCodec::Decompress(bad)) << bad.size();
    }
    QByteArray damaged = body;
    damaged[damaged.size() - 6] ^= 0x5a; // the CRC of the card
    EXPECT_FALSE(VLTCardCodec::Decompress(damaged));
}
