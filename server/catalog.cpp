#include "server/catalog.h"
#include "contract/game_id.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <limits>

namespace hub {

namespace {

// A string as it stands, a number as its decimal text, anything else as the empty text.
QString text(const QJsonValue& value) {
    if (value.isString()) return value.toString();
    if (value.isDouble()) return QString::number(value.toDouble(), 'g', 17);
    return {};
}

// A year as a whole number; values past what 64 bits hold (1e300) saturate, and anything that is
// not a finite number is 0, instead of a cast with undefined behaviour.
qint64 year(const QJsonValue& value) {
    const double number = value.toDouble();
    if (!std::isfinite(number)) return 0;
    if (number >= 9.2e18) return std::numeric_limits<qint64>::max();
    if (number <= -9.2e18) return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(number);
}

QStringList texts(const QJsonValue& value) {
    QStringList result;
    for (const QJsonValue& member : value.toArray())
        if (member.isString()) result.append(member.toString());
    return result;
}

} // namespace

QList<CatalogGame> parseCatalog(const QByteArray& document) {
    QList<CatalogGame> games;
    for (const QJsonValue& member : QJsonDocument::fromJson(document).object().value("games").toArray()) {
        const QJsonObject record = member.toObject();
        CatalogGame game{text(record["id"]),          text(record["title"]),   text(record["author"]),
                         text(record["genre"]),       text(record["version"]), text(record["description"]),
                         text(record["controls"]),    year(record["year"]),    text(record["cover"]),
                         texts(record["screenshots"])};
        if (contract::IsGameId(game.id.toStdString()) && text(record["sha256"]).size() == 64)
            games.append(game);
    }
    return games;
}

Catalog::Catalog(QString file) : File(std::move(file)) {}

const QList<CatalogGame>& Catalog::games() {
    refresh();
    return Games;
}

const CatalogGame* Catalog::find(const QString& id) {
    for (const CatalogGame& game : games())
        if (game.id == id) return &game;
    return nullptr;
}

void Catalog::refresh() {
    const QFileInfo info(File);
    if (info.lastModified() == Modified && info.size() == Size) return;
    Modified = info.lastModified();
    Size = info.size();
    QFile file(File);
    Games = file.open(QIODevice::ReadOnly) ? parseCatalog(file.readAll()) : QList<CatalogGame>();
}

} // namespace hub
