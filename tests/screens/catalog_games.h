// Small catalogs for the screen tests and benchmarks, built the way the catalog parser would.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "catalog/game.h"

namespace testing_support {

inline VLTGame MakeGame(const QString& id, const QString& title, const QString& genre = "Arcade",
                        const QString& summary = "A small game.", const QString& author = "Veltrano") {
    VLTGame game;
    game.gameId = id;
    game.title = title;
    game.genre = genre;
    game.summary = summary;
    game.author = author;
    game.version = "1.0";
    game.sha256 = QString(64, '0');
    game.downloadUrl = "http://127.0.0.1:1/" + id + ".v32";
    game.coverUrl = "http://127.0.0.1:1/" + id + ".png";
    game.size = game.downloadSize = 1'250'000;
    return game;
}

// `count` games "g0".."g<count-1>" titled "Game 0".., in three genres.
inline QList<VLTGame> MakeGames(int count) {
    static const QString genres[] = {"Arcade", "Puzzle", "Music"};
    QList<VLTGame> games;
    for (int i = 0; i < count; ++i)
        games.append(MakeGame(QString("g%1").arg(i), QString("Game %1").arg(i), genres[i % 3]));
    return games;
}

// The games' identifiers, in order.
inline QStringList GameIds(const QList<VLTGame>& games) {
    QStringList ids;
    for (const VLTGame& game : games)
        ids.append(game.gameId);
    return ids;
}

} // namespace testing_support
