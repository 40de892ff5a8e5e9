#include "online/cards.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <memory>

#include "catalog/cartridge_digest.h"
#include "catalog/library.h"
#include "catalog/reply_limit.h"
#include "contract/cards.h"
#include "contract/game_id.h"
#include "online/account.h"
#include "online/atomic_file.h"
#include "online/card_codec.h"
#include "online/card_files.h"
#include "online/card_store.h"
#include "online/http_exchange.h"
#include "online/online_settings.h"

using namespace VLTCardStore;

namespace {

constexpr int kCardIdleSeconds = 8;

// The signed-in account's subject; empty when signed out.
QString Subject() {
    const auto profile = VLTAccount::profile();
    return profile ? profile->value("sub").toString() : QString();
}

QString TimeStamp(const QDateTime& when) {
    return when.toUTC().toString(Qt::ISODateWithMs);
}

QByteArray EntityTag(const QString& digest) {
    return '"' + digest.toLatin1() + '"';
}

// One sync at a time per card: work that arrives while another runs on the same card waits for
// it, so a game started during its own upload reads the card the upload left.
QHash<QString, QList<std::function<void()>>>& Waiting() {
    static QHash<QString, QList<std::function<void()>>> waiting;
    return waiting;
}

void Release(const QString& gameId) {
    auto found = Waiting().find(gameId);
    if (found->isEmpty()) return void(Waiting().erase(found));
    const std::function<void()> next = found->takeFirst();
    next();
}

// Runs `work` when the card is free; `work` calls its argument once when it is over, which frees
// the card and calls `done`.
void Exclusive(const QString& gameId, std::function<void(VLTCards::Done)> work, VLTCards::Done done) {
    auto start = [gameId, work = std::move(work), done = std::move(done)] {
        work([gameId, done] {
            Release(gameId);
            if (done) done();
        });
    };
    if (Waiting().contains(gameId)) return Waiting()[gameId].append(std::move(start));
    Waiting().insert(gameId, {});
    start();
}

// The card differs from what this account last synced, holds data and waits for no choice.
bool Changed(const VLTGame& game, const QString& subject) {
    const auto facts = Facts(CardPath(game));
    if (!facts || !facts->holdsData || QFileInfo::exists(ConflictPath(game))) return false;
    const auto record = Record(game, subject);
    return !record || record->sha != facts->digest;
}

// The server's card fetched before play, on a worker thread.
void Install(const VLTGame& game, const QString& subject, const VLTHttpAnswer& answer) {
    const QString sha = QString::fromLatin1(answer.header(contract::CardShaHeader));
    const QString when = QString::fromUtf8(answer.header(contract::CardUpdatedHeader));
    const auto card = VLTCardCodec::Decompress(answer.body);
    if (!card || sha.isEmpty() || Sha256Hex(*card) != sha) return;
    // A card the player cleared here, which the server has not been told of yet, stays cleared.
    if (const auto cleared = VLTCardFiles::ReadText(DeletePath(game)); cleared && cleared->startsWith(sha))
        return;
    const auto local = VLTCardFiles::Read(CardPath(game));
    const auto record = Record(game, subject);
    if (local && *local == *card) return MarkSynced(game, subject, {sha, when});
    if (!local || !VLTCardFiles::HoldsData(*local) || (record && Sha256Hex(*local) == record->sha)) {
        if (VLTAtomicFile::Write(CardPath(game), *card)) MarkSynced(game, subject, {sha, when});
        return;
    }
    // The server still holds what this computer last saw: the local changes go up after play.
    if (record && record->sha == sha) return;
    // Both changed since they last met: the player chooses, and until then both stay.
    KeepConflict(game, *card, {sha, when});
}

void Upload(const VLTGame& game, const QString& subject, const QString& token,
            std::optional<QString> precondition, VLTCards::Done done);

// GET, then install, upload or keep the server's card as a conflict.
void Fetch(const VLTGame& game, const QString& subject, const QString& token, VLTCards::Done done) {
    VLTHttp::Send(VLTHttp::Session::Shared, VLTCards::request(game, token), "GET", {}, VLTReadLimit::Card,
                  [game, subject, token, done](const VLTHttpAnswer& answer) {
                      if (answer.transportError) return done();
                      if (answer.status == 404) {
                          if (VLTCards::hasData(game))
                              return Upload(game, subject, token, std::nullopt, done);
                          return done();
                      }
                      if (answer.status != 200) return done();
                      VLTHttp::Background([game, subject, answer] { Install(game, subject, answer); }, done);
                  });
}

// PUT over the card `precondition` names (none: only where the server holds no card). A 412
// means another computer saved since: its card is fetched and kept as a conflict.
void Upload(const VLTGame& game, const QString& subject, const QString& token,
            std::optional<QString> precondition, VLTCards::Done done) {
    struct Prepared {
        std::optional<QByteArray> body;
        QString sha, when;
    };
    auto prepared = std::make_shared<Prepared>();
    // Reading, digesting and compressing a card of up to some MiB stays off the main thread.
    VLTHttp::Background(
        [game, prepared] {
            const auto card = VLTCardFiles::Read(CardPath(game));
            if (!card) return;
            const QFileInfo info(CardPath(game));
            prepared->when = TimeStamp(info.exists() ? info.lastModified() : QDateTime::currentDateTimeUtc());
            prepared->sha = Sha256Hex(*card);
            prepared->body = VLTCardCodec::Compress(*card);
        },
        [game, subject, token, precondition, prepared, done] {
            if (!prepared->body) return done();
            QNetworkRequest put = VLTCards::request(game, token);
            put.setHeader(QNetworkRequest::ContentTypeHeader, "application/gzip");
            put.setRawHeader(contract::CardShaHeader, prepared->sha.toLatin1());
            put.setRawHeader(contract::CardUpdatedHeader, prepared->when.toUtf8());
            if (precondition)
                put.setRawHeader("If-Match", EntityTag(*precondition));
            else
                put.setRawHeader("If-None-Match", "*");
            VLTHttp::Send(VLTHttp::Session::Shared, put, "PUT", *prepared->body, VLTReadLimit::ApiAnswer,
                          [game, subject, token, prepared, done](const VLTHttpAnswer& answer) {
                              if (!answer.transportError && answer.status == 412)
                                  return Fetch(game, subject, token, done);
                              if (answer.transportError || answer.status != 200) return done();
                              VLTHttp::Background(
                                  [game, subject, prepared] {
                                      MarkSynced(game, subject, {prepared->sha, prepared->when});
                                  },
                                  done);
                          });
        });
}

void UploadChanges(const VLTGame& game, const QString& subject, const QString& token, VLTCards::Done done) {
    if (!Changed(game, subject)) return done();
    const auto record = Record(game, subject);
    Upload(game, subject, token, record ? std::optional(record->sha) : std::nullopt, done);
}

// Tells the server of a card cleared here: only the card this computer last saw there goes, and
// the note stays until the server has answered.
void SendDelete(const VLTGame& game, const QString& subject, const QString& token, VLTCards::Done done) {
    const auto note = VLTCardFiles::ReadText(DeletePath(game));
    const QStringList pieces = note ? note->split(' ') : QStringList();
    if (pieces.size() != 2 || pieces[1] != subject) return done();
    QNetworkRequest request = VLTCards::request(game, token);
    request.setRawHeader("If-Match", EntityTag(pieces[0]));
    VLTHttp::Send(VLTHttp::Session::Shared, request, "DELETE", {}, VLTReadLimit::ApiAnswer,
                  [game, done](const VLTHttpAnswer& answer) {
                      // Gone, already gone, or replaced by another computer's save (which stays): told.
                      if (!answer.transportError &&
                          (answer.status == 200 || answer.status == 404 || answer.status == 412))
                          QFile::remove(DeletePath(game));
                      done();
                  });
}

// Runs `work` with a token for the signed-in account, on the card alone.
void WithToken(const VLTGame& game, std::function<void(QString subject, QString token, VLTCards::Done)> work,
               VLTCards::Done done) {
    const QString subject = Subject();
    Exclusive(
        game.gameId,
        [subject, work](VLTCards::Done finished) {
            VLTAccount::accessToken([subject, work, finished](std::optional<QString> token) {
                if (!token || Subject() != subject) return VLTHttp::Post(finished);
                work(subject, *token, finished);
            });
        },
        std::move(done));
}

void SendDeleteLater(const VLTGame& game) {
    WithToken(game,
              [game](QString subject, QString token, VLTCards::Done done) {
                  SendDelete(game, subject, token, done);
              },
              {});
}

} // namespace

QString VLTCards::path(const VLTGame& game) {
    return CardPath(game);
}

QString VLTCards::syncPath(const VLTGame& game) {
    return RecordPath(game);
}

bool VLTCards::hasData(const VLTGame& game) {
    const auto facts = Facts(CardPath(game));
    return facts && facts->holdsData;
}

std::optional<QString> VLTCards::lastSynced(const VLTGame& game) {
    const auto record = Record(game, Subject());
    if (!record) return std::nullopt;
    return record->sha;
}

void VLTCards::markSynced(const VLTGame& game, const QString& sha, const std::optional<QString>& when) {
    MarkSynced(game, Subject(), {sha, when.value_or(QString())});
}

bool VLTCards::synced(const VLTGame& game) {
    const auto facts = Facts(CardPath(game));
    return facts && facts->digest == lastSynced(game);
}

QNetworkRequest VLTCards::request(const VLTGame& game, const QString& token) {
    QNetworkRequest request =
        VLTHttp::Request(VLTOnlineSettings::apiBase() + "cards/" + game.gameId, kCardIdleSeconds);
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    return request;
}

void VLTCards::remove(const VLTGame& game) {
    const QString subject = Subject();
    const bool signedIn = VLTAccount::profile().has_value();
    // The note first: a kill after it still tells the server at the next chance.
    if (const auto record = Record(game, subject); signedIn && record)
        VLTCardFiles::WriteText(DeletePath(game), record->sha + " " + subject);
    QFile::remove(CardPath(game));
    ForgetRecord(game);
    ForgetConflict(game);
    if (signedIn) SendDeleteLater(game);
}

void VLTCards::upload(const VLTGame& game, const QString& token, Done done) {
    const QString subject = Subject();
    const auto record = Record(game, subject);
    Upload(game, subject, token, record ? std::optional(record->sha) : std::nullopt, std::move(done));
}

void VLTCards::syncBefore(const VLTGame& game, Done done) {
    if (!VLTAccount::profile()) return done();
    // A conflict already waiting is fetched again too: the player then chooses between this
    // computer's card and the server's card as it is now (the one kept before goes to the backups).
    WithToken(
        game,
        [game](QString subject, QString token, Done finished) {
            SendDelete(game, subject, token,
                       [game, subject, token, finished] { Fetch(game, subject, token, finished); });
        },
        std::move(done));
}

void VLTCards::syncAfter(const VLTGame& game, Done done) {
    if (!VLTAccount::profile() || !Changed(game, Subject())) return done();
    WithToken(
        game,
        [game](QString subject, QString token, Done finished) {
            UploadChanges(game, subject, token, finished);
        },
        std::move(done));
}

void VLTCards::syncChanged() {
    if (!VLTAccount::profile()) return;
    const QDir saves(VLTLibrary::savesDir());
    for (const QString& name : saves.entryList({"*.memc", "*.delete"}, QDir::Files)) {
        VLTGame game;
        game.zipped = name.endsWith(".v32.memc");
        game.gameId = name.section('.', 0, 0);
        // Only the cards the console writes: not kept server cards, backups or other names.
        if (!contract::IsGameId(game.gameId.toStdString()) ||
            (name.endsWith(".memc") && name != QFileInfo(CardPath(game)).fileName()))
            continue;
        if (name.endsWith(".delete"))
            SendDeleteLater(game);
        else
            syncAfter(game, {});
    }
}

bool VLTCards::idle() {
    return Waiting().isEmpty();
}

std::optional<VLTCardConflict> VLTCards::conflict(const VLTGame& game) {
    const auto pending = PendingConflict(game);
    if (!pending) return std::nullopt;
    return VLTCardConflict{QFileInfo(CardPath(game)).lastModified(), pending->record.when};
}

void VLTCards::resolve(const VLTGame& game, Choice choice) {
    const auto pending = PendingConflict(game);
    if (!pending) return;
    const QString subject = Subject();
    if (choice == Choice::ThisComputer) {
        // The server's card is now the one this computer last saw there: the local card replaces
        // it after play, over exactly that card.
        if (!Backup(game, pending->card, QFileInfo(ConflictPath(game)).lastModified())) return;
        MarkSynced(game, subject, pending->record);
        return ForgetConflict(game);
    }
    if (const auto local = VLTCardFiles::Read(CardPath(game)); local && VLTCardFiles::HoldsData(*local))
        if (!Backup(game, *local, QFileInfo(CardPath(game)).lastModified())) return;
    if (!VLTAtomicFile::Write(CardPath(game), pending->card)) return;
    MarkSynced(game, subject, pending->record);
    ForgetConflict(game);
}

QStringList VLTCards::backups(const VLTGame& game) {
    return VLTCardFiles::Backups(VLTLibrary::savesDir(), game.gameId);
}

bool VLTCards::restoreBackup(const VLTGame& game) {
    const QStringList kept = backups(game);
    if (kept.isEmpty()) return false;
    const auto card = VLTCardFiles::Read(kept.first());
    if (!card) return false;
    if (const auto local = VLTCardFiles::Read(CardPath(game)); local && VLTCardFiles::HoldsData(*local))
        if (!Backup(game, *local, QFileInfo(CardPath(game)).lastModified())) return false;
    if (!VLTAtomicFile::Write(CardPath(game), *card)) return false;
    QFile::remove(kept.first());
    return true;
}
