// Several computers of the same players against one hub, in one process: each computer is a
// support folder and an account file of its own, and the online services are pointed at the one
// in use. A game's progress is a memory card that lists the saves it holds, so a later save
// carries the earlier ones; a save is lost exactly when no card anywhere (a computer's card, a
// kept backup, a conflict waiting for the player, the server's card of an account) lists it.
#pragma once

#include <QByteArray>
#include <QFileInfo>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

#include "catalog/game.h"
#include "tests/support/hub_server.h"
#include "tests/support/temporary_folder.h"

namespace saves_test {

constexpr qsizetype CardSize = 1'048'584;
// Where a card lists its saves: right after the signature, or (for a game that keeps its data
// further in) past the first 20 words.
constexpr qsizetype NearOffset = 8;
constexpr qsizetype DeepOffset = 4096;

// A card holding `saves`, listed at `offset`.
QByteArray CardOf(const QList<int>& saves, qsizetype offset = NearOffset);
// The saves a card lists (wherever it lists them); none for a file that is not a whole card.
QList<int> SavesOf(const QByteArray& card);

class Computers {
  public:
    Computers(testing_support::HubServer& hub, const testing_support::TemporaryFolder& folder);

    // Makes `name` the computer the online services work on (its folder and account file).
    void Use(const QString& name);
    QString SupportOf(const QString& name) const;
    // Signs in on the computer in use (the account is made at the hub on first use).
    void SignIn(const QString& email);
    void SignOut();

    // The game writes a new save over its card: the card it started with plus the new save.
    int Save(qsizetype offset = NearOffset);
    // Before play, with the player's answer when the sync asks which save to play.
    void SyncBefore(bool keepThisComputer = true);
    void SyncAfter();
    // The application starts: changed cards and pending clears go to the server.
    void Launch();
    // Waits until no sync runs.
    void Settle();

    // Every save made so far that no card anywhere lists.
    QList<int> Lost();
    // Those of `saves` that no card anywhere lists.
    QList<int> Missing(const QList<int>& saves);
    // Card files (cards, backups, kept server cards) that are not whole cards.
    QStringList TornCards() const;
    const QStringList& Accounts() const { return Emails; }
    const VLTGame& Game() const { return TheGame; }
    // The server's card of the account, empty when it has none.
    QByteArray ServerCard(const QString& email);

  private:
    QFileInfoList CardFiles(const QString& name) const;
    std::optional<QString> TokenOf(const QString& email);

    testing_support::HubServer& Hub;
    const testing_support::TemporaryFolder& Folder;
    VLTGame TheGame;
    QStringList Names;
    QStringList Emails;
    int NextSave = 1;
};

} // namespace saves_test
