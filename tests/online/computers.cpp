/*
 * Builds test cards that list save numbers as text such as "saves:1,2;" at a chosen offset, and
 * reads those lists back. Computers switches the configuration between per-computer folders and
 * account files, signs up and signs in at the hub, writes saves atomically, and runs the card
 * syncs, resolving any conflict right away. To find lost saves, it waits for all syncs to stop,
 * then gathers the lists from every card file in each used computer's saves folder and from each
 * account's server card.
 */
#include "tests/online/computers.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "catalog/library.h"
#include "online/account.h"
#include "online/atomic_file.h"
#include "online/card_codec.h"
#include "online/card_files.h"
#include "online/cards.h"
#include "tests/catalog/event_loop.h"
#include "tests/support/configure.h"

namespace saves_test {

namespace {

const QByteArray Marker = "saves:";
const QString Password = "correct horse";

// Returns nothing unless the marker starts exactly at `offset`, then reads up to the next ';'. For
// example "saves:3,5;" gives [3,5], and "saves:;" gives [] because empty pieces are skipped.
QList<int> SavesAt(const QByteArray& card, qsizetype offset) {
    if (!card.mid(offset).startsWith(Marker)) return {};
    const qsizetype end = card.indexOf(';', offset);
    QList<int> saves;
    for (const QByteArray& number : card.mid(offset + Marker.size(), end - offset - Marker.size()).split(','))
        if (!number.isEmpty()) saves << number.toInt();
    return saves;
}

} // namespace

// Overwrites exactly the marker, the list and the ';' in place, so the card stays CardSize bytes.
// For saves {1,2} that is the 10 bytes "saves:1,2;".
QByteArray CardOf(const QList<int>& saves, qsizetype offset) {
    QByteArray card = "V32-MEMC" + QByteArray(CardSize - 8, '\0');
    QByteArrayList numbers;
    for (int save : saves)
        numbers << QByteArray::number(save);
    card.replace(offset, Marker.size() + numbers.join(',').size() + 1, Marker + numbers.join(',') + ";");
    return card;
}

// A card that is cut short or lacks the signature lists nothing. The lists at both offsets are
// joined.
QList<int> SavesOf(const QByteArray& card) {
    if (card.size() != CardSize || !card.startsWith("V32-MEMC")) return {};
    return SavesAt(card, NearOffset) + SavesAt(card, DeepOffset);
}

Computers::Computers(testing_support::HubServer& hub, const testing_support::TemporaryFolder& folder)
    : Hub(hub), Folder(folder) {
    TheGame.gameId = "star-catcher";
    TheGame.title = "Star Catcher";
}

QString Computers::SupportOf(const QString& name) const {
    return QString::fromStdString(Folder.File(("computer-" + name).toStdString()));
}

// Waits first so a sync still running finishes under the previous computer's configuration. The
// name is kept for scanning its card files later.
void Computers::Use(const QString& name) {
    Settle();
    if (!Names.contains(name)) Names << name;
    QDir().mkpath(SupportOf(name));
    Configure([&](VLTConfiguration& c) {
        c.support = SupportOf(name);
        c.account = SupportOf(name) + "/account.json";
    });
}

// Signs up only on an email's first use. The nested optional tells "no answer yet" apart from an
// answer of nullopt, which means success.
void Computers::SignIn(const QString& email) {
    if (!Emails.contains(email)) {
        ASSERT_TRUE(Hub.signUp(email, Password));
        Emails << email;
    }
    std::optional<std::optional<QString>> message;
    VLTAccount::signInEmail(email, Password, [&](std::optional<QString> answer) { message = answer; });
    ASSERT_TRUE(testing_support::RunEventsUntil([&] { return message.has_value(); }));
    ASSERT_EQ(*message, std::nullopt);
}

void Computers::SignOut() {
    VLTAccount::signOut();
}

// Reads the current card (an unreadable card gives no saves), adds the next number, and writes the
// whole card atomically. Numbers start at 1 and rise across all computers, so each save is unique.
int Computers::Save(qsizetype offset) {
    const QList<int> before = SavesOf(VLTCardFiles::Read(VLTCards::path(TheGame)).value_or(QByteArray()));
    const int save = NextSave++;
    EXPECT_TRUE(VLTAtomicFile::Write(VLTCards::path(TheGame), CardOf(before + QList<int>{save}, offset)));
    return save;
}

// A conflict is answered at once, as the player would answer it.
void Computers::SyncBefore(bool keepThisComputer) {
    bool done = false;
    VLTCards::syncBefore(TheGame, [&] { done = true; });
    EXPECT_TRUE(testing_support::RunEventsUntil([&] { return done; }));
    if (VLTCards::conflict(TheGame))
        VLTCards::resolve(TheGame, keepThisComputer ? VLTCards::Choice::ThisComputer
                                                    : VLTCards::Choice::OtherComputer);
}

void Computers::SyncAfter() {
    bool done = false;
    VLTCards::syncAfter(TheGame, [&] { done = true; });
    EXPECT_TRUE(testing_support::RunEventsUntil([&] { return done; }));
}

void Computers::Launch() {
    VLTCards::syncChanged();
    Settle();
}

void Computers::Settle() {
    EXPECT_TRUE(testing_support::RunEventsUntil([] { return VLTCards::idle(); }));
}

// Signs in at the hub directly, leaving every computer's account file untouched.
std::optional<QString> Computers::TokenOf(const QString& email) {
    const QJsonObject answer = Hub.signIn(email, Password);
    if (!answer.value("access_token").isString()) return std::nullopt;
    return answer.value("access_token").toString();
}

// Empty on any failure: no token, a status other than 200, or a body that does not decompress.
QByteArray Computers::ServerCard(const QString& email) {
    const auto token = TokenOf(email);
    if (!token) return {};
    const auto answer = Hub.request("GET", "/api/veltrano/cards/" + TheGame.gameId.toLatin1(), {},
                                    {{"Authorization", "Bearer " + token->toLatin1()}});
    if (answer.status != 200) return {};
    return VLTCardCodec::Decompress(answer.body).value_or(QByteArray());
}

// Every save made so far is numbered 1 through NextSave - 1.
QList<int> Computers::Lost() {
    QList<int> made;
    for (int save = 1; save < NextSave; ++save)
        made << save;
    return Missing(made);
}

QList<int> Computers::Missing(const QList<int>& saves) {
    Settle();
    QSet<int> kept;
    for (const QString& name : Names)
        for (const QFileInfo& file : CardFiles(name))
            for (int save : SavesOf(VLTCardFiles::Read(file.absoluteFilePath()).value_or(QByteArray())))
                kept.insert(save);
    for (const QString& email : Emails)
        for (int save : SavesOf(ServerCard(email)))
            kept.insert(save);
    QList<int> missing;
    for (int save : saves)
        if (!kept.contains(save)) missing << save;
    return missing;
}

// Matches every file in the saves folder whose name starts with the game id and ends in "memc".
QFileInfoList Computers::CardFiles(const QString& name) const {
    return QDir(SupportOf(name) + "/saves").entryInfoList({TheGame.gameId + ".*memc"}, QDir::Files);
}

// A file counts as torn when SavesOf finds no list in it, because of a wrong size, no signature or
// no marker.
QStringList Computers::TornCards() const {
    QStringList torn;
    for (const QString& name : Names)
        for (const QFileInfo& file : CardFiles(name))
            if (SavesOf(VLTCardFiles::Read(file.absoluteFilePath()).value_or(QByteArray())).isEmpty())
                torn << file.absoluteFilePath();
    return torn;
}

} // namespace saves_test
