#include "online/cards.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <memory>
#include <mutex>
#include <sys/stat.h>

#include "catalog/cartridge_digest.h"
#include "catalog/library.h"
#include "catalog/reply_limit.h"
#include "contract/cards.h"
#include "online/account.h"
#include "online/atomic_file.h"
#include "online/card_codec.h"
#include "online/card_files.h"
#include "online/http_exchange.h"
#include "online/online_settings.h"

namespace {

constexpr int kCardIdleSeconds = 8;

QString SavesFile(const VLTGame& game, const QString& ending) {
    return VLTLibrary::savesDir() + "/" + game.gameId + ending;
}

QString ServerCopyPath(const VLTGame& game) {
    return SavesFile(game, ".server.memc");
}

QString ServerCopyRecordPath(const VLTGame& game) {
    return SavesFile(game, ".server.sync");
}

// The card's digest, computed again only when the file changed: another file (a save replaces
// it whole), size or time. The catalog asks for every game it shows, on every paint.
std::optional<QString> CardDigest(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return std::nullopt;
    struct Known {
        ino_t file;
        off_t size;
        timespec modified;
        QString digest;
    };
    static std::mutex lock;
    static QHash<QString, Known> known;
    {
        std::lock_guard guard(lock);
        const auto entry = known.constFind(path);
        if (entry != known.cend() && entry->file == info.st_ino && entry->size == info.st_size &&
            entry->modified.tv_sec == info.st_mtim.tv_sec && entry->modified.tv_nsec == info.st_mtim.tv_nsec)
            return entry->digest;
    }
    // Read after the stat: a change in between makes the next stat differ, so it is hashed again.
    const auto card = VLTCardFiles::Read(path);
    if (!card) return std::nullopt;
    const QString digest = Sha256Hex(*card);
    std::lock_guard guard(lock);
    known.insert(path, {info.st_ino, info.st_size, info.st_mtim, digest});
    return digest;
}

QString TimeStamp(const QDateTime& when) {
    return when.toUTC().toString(Qt::ISODateWithMs);
}

// What a fetched server card means for the local files; runs on a worker thread.
void Install(const VLTGame& game, const VLTHttpAnswer& answer) {
    const QString sha = QString::fromLatin1(answer.header(contract::CardShaHeader));
    const QString when = QString::fromUtf8(answer.header(contract::CardUpdatedHeader));
    const auto card = VLTCardCodec::Decompress(answer.body);
    if (!card || sha.isEmpty() || Sha256Hex(*card) != sha) return;
    const auto local = VLTCardFiles::Read(VLTCards::path(game));
    if (local && *local == *card) return VLTCards::markSynced(game, sha, when);
    if (!local || !VLTCardFiles::HoldsData(*local) || Sha256Hex(*local) == VLTCards::lastSynced(game)) {
        if (VLTAtomicFile::Write(VLTCards::path(game), *card)) VLTCards::markSynced(game, sha, when);
        return;
    }
    // Both sides changed since the last exchange: keep the local card for play (it is uploaded
    // afterwards) and the server's card beside it for the player to choose.
    if (VLTAtomicFile::Write(ServerCopyPath(game), *card))
        VLTCardFiles::WriteRecord(ServerCopyRecordPath(game), {sha, when});
}

void Fetched(const VLTGame& game, const QString& token, const VLTHttpAnswer& answer,
             const VLTCards::Done& done) {
    if (answer.transportError) return done();
    if (answer.status == 404) {
        if (VLTCards::hasData(game)) return VLTCards::upload(game, token, done);
        return done();
    }
    if (answer.status != 200) return done();
    VLTHttp::Background([game, answer] { Install(game, answer); }, done);
}

} // namespace

QString VLTCards::path(const VLTGame& game) {
    return SavesFile(game, game.zipped ? ".v32.memc" : ".memc");
}

QString VLTCards::syncPath(const VLTGame& game) {
    return SavesFile(game, ".sync");
}

bool VLTCards::hasData(const VLTGame& game) {
    QFile file(path(game));
    return file.open(QIODevice::ReadOnly) && VLTCardFiles::HoldsData(file.read(88));
}

std::optional<QString> VLTCards::lastSynced(const VLTGame& game) {
    const auto record = VLTCardFiles::ReadRecord(syncPath(game));
    if (!record) return std::nullopt;
    return record->sha;
}

void VLTCards::markSynced(const VLTGame& game, const QString& sha, const std::optional<QString>& when) {
    VLTCardFiles::WriteRecord(syncPath(game), {sha, when.value_or(QString())});
}

bool VLTCards::synced(const VLTGame& game) {
    const auto digest = CardDigest(path(game));
    return digest && digest == lastSynced(game);
}

QNetworkRequest VLTCards::request(const VLTGame& game, const QString& token) {
    QNetworkRequest request =
        VLTHttp::Request(VLTOnlineSettings::apiBase() + "cards/" + game.gameId, kCardIdleSeconds);
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    return request;
}

void VLTCards::remove(const VLTGame& game) {
    for (const QString& file : {path(game), syncPath(game), ServerCopyPath(game), ServerCopyRecordPath(game)})
        QFile::remove(file);
    if (!VLTAccount::profile()) return;
    VLTAccount::accessToken([game](std::optional<QString> token) {
        if (token)
            VLTHttp::Send(VLTHttp::Session::Shared, request(game, *token), "DELETE", {},
                          VLTReadLimit::ApiAnswer, [](const VLTHttpAnswer&) {});
    });
}

void VLTCards::upload(const VLTGame& game, const QString& token, Done done) {
    struct Prepared {
        std::optional<QByteArray> body;
        QString sha, when;
    };
    auto prepared = std::make_shared<Prepared>();
    // Reading, digesting and compressing a card of up to some MiB stays off the main thread.
    VLTHttp::Background(
        [game, prepared] {
            const auto card = VLTCardFiles::Read(path(game));
            if (!card) return;
            const QFileInfo info(path(game));
            prepared->when = TimeStamp(info.exists() ? info.lastModified() : QDateTime::currentDateTimeUtc());
            prepared->sha = Sha256Hex(*card);
            prepared->body = VLTCardCodec::Compress(*card);
        },
        [game, token, prepared, done] {
            if (!prepared->body) return done();
            QNetworkRequest put = request(game, token);
            put.setHeader(QNetworkRequest::ContentTypeHeader, "application/gzip");
            put.setRawHeader(contract::CardShaHeader, prepared->sha.toLatin1());
            put.setRawHeader(contract::CardUpdatedHeader, prepared->when.toUtf8());
            VLTHttp::Send(VLTHttp::Session::Shared, put, "PUT", *prepared->body, VLTReadLimit::ApiAnswer,
                          [game, prepared, done](const VLTHttpAnswer& answer) {
                              if (answer.transportError || answer.status != 200) return done();
                              VLTHttp::Background(
                                  [game, prepared] { markSynced(game, prepared->sha, prepared->when); },
                                  done);
                          });
        });
}

void VLTCards::syncBefore(const VLTGame& game, Done done) {
    if (!VLTAccount::profile()) return done();
    VLTAccount::accessToken([game, done](std::optional<QString> token) {
        if (!token) return VLTHttp::Post(done);
        VLTHttp::Send(VLTHttp::Session::Shared, request(game, *token), "GET", {}, VLTReadLimit::Card,
                      [game, token = *token, done](const VLTHttpAnswer& answer) {
                          Fetched(game, token, answer, done);
                      });
    });
}

void VLTCards::syncAfter(const VLTGame& game, Done done) {
    if (!VLTAccount::profile() || !hasData(game)) return done();
    if (CardDigest(path(game)).value_or(QString()) == lastSynced(game).value_or(QString())) return done();
    VLTAccount::accessToken([game, done](std::optional<QString> token) {
        if (!token) return VLTHttp::Post(done);
        upload(game, *token, done);
    });
}

bool VLTCards::hasServerCopy(const VLTGame& game) {
    return QFileInfo::exists(ServerCopyPath(game));
}

void VLTCards::useServerCopy(const VLTGame& game, Done done) {
    const auto copy = VLTCardFiles::Read(ServerCopyPath(game));
    const auto record = VLTCardFiles::ReadRecord(ServerCopyRecordPath(game));
    if (!copy || !record || Sha256Hex(*copy) != record->sha || !VLTAtomicFile::Write(path(game), *copy))
        return done();
    discardServerCopy(game);
    // The server may have this computer's card by now: the chosen card counts as a change of its
    // own, and goes up like one after play.
    QFile::remove(syncPath(game));
    syncAfter(game, done);
}

void VLTCards::discardServerCopy(const VLTGame& game) {
    QFile::remove(ServerCopyPath(game));
    QFile::remove(ServerCopyRecordPath(game));
}
