#include "game.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <cstdio>

#include "json_values.h"

namespace {

QStringList Texts(const QJsonValue& value, const QString& prefix) {
    QStringList texts;
    if (!value.isArray()) return texts;
    const QJsonArray members = value.toArray();
    texts.reserve(members.size());
    // Members read in place: a QJsonValue copy of each would cost more than the text itself.
    for (const QJsonValueConstRef member : members)
        if (member.isString()) texts << prefix + member.toString();
    return texts;
}

// Fills the entry from one record in the documented field order; acceptance is decided after.
VLTGame GameFromRecord(const QJsonObject& record, const QString& base) {
    VLTGame game;
    game.gameId = JsonText(record[QLatin1StringView("id")]);
    game.title = JsonText(record[QLatin1StringView("title")]);
    game.author = JsonText(record[QLatin1StringView("author")]);
    game.genre = JsonText(record[QLatin1StringView("genre")]);
    game.version = JsonText(record[QLatin1StringView("version")]);
    game.summary = JsonText(record[QLatin1StringView("description")]);
    game.controls = JsonText(record[QLatin1StringView("controls")]);
    game.year = JsonInteger(record[QLatin1StringView("year")]);
    game.size = JsonInteger(record[QLatin1StringView("size")]);
    game.sha256 = JsonText(record[QLatin1StringView("sha256")]);
    if (QString kofi = JsonText(record[QLatin1StringView("kofi")]); !kofi.isEmpty()) game.kofi = std::move(kofi);
    game.inputs = Texts(record[QLatin1StringView("input")], {});
    if (record.contains(QLatin1StringView("download"))) {
        // A separate download: a package when its address ends in ".zip", else a bare cartridge.
        game.downloadUrl = base + JsonText(record[QLatin1StringView("download")]);
        game.downloadSize = JsonInteger(record[QLatin1StringView("download_size")]);
        game.zipped = game.downloadUrl.endsWith(".zip", Qt::CaseSensitive);
    } else {
        game.downloadUrl = base + JsonText(record[QLatin1StringView("rom")]);
        game.downloadSize = game.size;
    }
    game.coverUrl = base + JsonText(record[QLatin1StringView("cover")]);
    game.screenshotUrls = Texts(record[QLatin1StringView("screenshots")], base);
    return game;
}

} // namespace

std::optional<QList<VLTGame>> VLTGame::parse(const QByteArray& document, const QString& base) {
    const QJsonDocument json = QJsonDocument::fromJson(document);
    if (!json.isObject()) return std::nullopt;
    const QJsonValue games = json.object()[QLatin1StringView("games")];
    if (!games.isArray()) return std::nullopt;

    // Anchored on the whole text: a plain "$" would also accept an identifier ending in a line break.
    static const QRegularExpression identifier(QRegularExpression::anchoredPattern("[a-z0-9_-]+"));
    const QJsonArray records = games.toArray();
    QList<VLTGame> accepted;
    accepted.reserve(records.size());
    for (const QJsonValueConstRef record : records) {
        if (!record.isObject()) continue;
        VLTGame game = GameFromRecord(record.toObject(), base);
        // Only the identifier and the digest's length are checked; a record failing either is
        // dropped and the others still count.
        if (game.sha256.size() == 64 && identifier.match(game.gameId).hasMatch()) accepted << std::move(game);
    }
    return accepted;
}

QString VLTGame::mb(qint64 bytes) {
    // The C library's formatting, which rounds a half to even as printf does everywhere (Qt's own
    // asprintf would round 10.5 up).
    const double megabytes = static_cast<double>(bytes) / 1'000'000.0;
    char text[64];
    std::snprintf(text, sizeof text, bytes < 10'000'000 ? "%.1f MB" : "%.0f MB", megabytes);
    return QString::fromLatin1(text);
}

QString VLTGame::inputsText() const {
    QStringList labels;
    for (const QString& tag : inputs) {
        if (tag == "gamepad") labels << QStringLiteral("🎮 Gamepad");
        else if (tag == "tv_remote") labels << QStringLiteral("📺 TV remote");
    }
    return labels.join("   ");
}
