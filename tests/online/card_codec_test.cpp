// Card compression as the server sees it, and decompression of whatever a server sends back.
#include <gtest/gtest.h>
#include <zlib.h>

#include "card_codec.h"

namespace {

// A deflate stream of `size` zero bytes with the given window bits (31: gzip, 15: zlib), made in
// chunks so that a body standing for gigabytes needs only a little memory to build.
QByteArray Zeros(qint64 size, int windowBits) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    const QByteArray chunk(1 << 20, '\0');
    QByteArray out;
    char buffer[1 << 16];
    for (qint64 left = size;;) {
        const qint64 step = std::min<qint64>(left, chunk.size());
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(chunk.constData()));
        stream.avail_in = static_cast<uInt>(step);
        left -= step;
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        int result;
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof buffer;
            result = deflate(&stream, flush);
            out.append(buffer, static_cast<qsizetype>(sizeof buffer - stream.avail_out));
        } while (stream.avail_out == 0);
        if (result == Z_STREAM_END) break;
    }
    deflateEnd(&stream);
    return out;
}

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
        const auto card = VLTCardCodec::Decompress(Zeros(test.size, 15 + 16));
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
    for (const QByteArray& bad :
         {body.left(body.size() - 9), body.left(10), QByteArray(), QByteArray("not gzip"),
          Zeros(4096, 15) /* zlib wrapper */, Zeros(4096, -15) /* raw deflate */}) {
        EXPECT_FALSE(VLTCardCodec::Decompress(bad)) << bad.size();
    }
    QByteArray damaged = body;
    damaged[damaged.size() - 6] ^= 0x5a; // the CRC of the card
    EXPECT_FALSE(VLTCardCodec::Decompress(damaged));
}
