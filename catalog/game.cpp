#include "catalog/game.h"

#include <QCoreApplication>

#include <charconv>

#include "catalog/json_values.h"
#include "contract/game_id.h"

namespace {

// Fills the entry from one record in the documented field order; acceptance is decided after.
VLTGame GameFromRecord(simdjson::ondemand::object& record, const QString& base) {
    VLTGame game;
    game.gameId = JsonText(record["id"]);
    game.title = JsonText(record["title"]);
    game.author = JsonText(record["author"]);
    game.genre = JsonText(record["genre"]);
    game.version = JsonText(record["version"]);
    game.summary = JsonText(record["description"]);
    game.controls = JsonText(record["controls"]);
    game.year = JsonInteger(record["year"]);
    game.size = JsonInteger(record["size"]);
    game.sha256 = JsonText(record["sha256"]);
    if (QString kofi = JsonText(record["kofi"]); !kofi.isEmpty()) game.kofi = std::move(kofi);
    game.inputs = JsonStrings(record["input"]);
    if (JsonMember download = record["download"]; download.error() != simdjson::NO_SUCH_FIELD) {
        // A separate download: a package when its address ends in ".zip", else a bare cartridge.
        game.downloadUrl = base + JsonText(download);
        game.downloadSize = JsonInteger(record["download_size"]);
        game.zipped = game.downloadUrl.endsWith(".zip", Qt::CaseSensitive);
    } else {
        game.downloadUrl = base + JsonText(record["rom"]);
        game.downloadSize = game.size;
    }
    game.coverUrl = base + JsonText(record["cover"]);
    game.screenshotUrls = JsonStrings(record["screenshots"], base);
    return game;
}

} // namespace

std::optional<QList<VLTGame>> VLTGame::parse(const QByteArray& document, const QString& base) {
    QList<VLTGame> accepted;
    const bool read = ReadJsonObject(document, [&](simdjson::ondemand::object& catalog) {
        simdjson::ondemand::array records;
        if (catalog["games"].get_array().get(records) != simdjson::SUCCESS) return false;
        for (auto record : records) {
            simdjson::ondemand::object fields;
            if (record.get_object().get(fields) != simdjson::SUCCESS) continue;
            VLTGame game = GameFromRecord(fields, base);
            // Only the identifier and the digest's length are checked; a record failing either is
            // dropped and the others still count.
            if (game.sha256.size() == 64 && contract::IsGameId(game.gameId.toStdString()))
                accepted << std::move(game);
        }
        return true;
    });
    if (!read) return std::nullopt;
    return accepted;
}

QString VLTGame::mb(qint64 bytes) {
    // to_chars rounds exactly as printf does (a half to even) but never reads the C locale, which
    // Qt sets from the user's environment: printf would write "2,5 MB" under a German one.
    const double megabytes = static_cast<double>(bytes) / 1'000'000.0;
    char text[32];
    const int decimals = bytes < 10'000'000 ? 1 : 0;
    const auto written =
        std::to_chars(text, text + sizeof text, megabytes, std::chars_format::fixed, decimals);
    return QCoreApplication::translate("VLTGame", "%1 MB").arg(QString::fromLatin1(text, written.ptr - text));
}

QString VLTGame::inputsText() const {
    QStringList labels;
    for (const QString& tag : inputs) {
        if (tag == "gamepad")
            labels << QCoreApplication::translate("VLTGame", "🎮 Gamepad");
        else if (tag == "tv_remote")
            labels << QCoreApplication::translate("VLTGame", "📺 TV remote");
    }
    return labels.join("   ");
}
