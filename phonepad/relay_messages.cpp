/*
 * Encodes and decodes the JSON the relay link exchanges: objects keyed "o" (open), "m" with "d"
 * (message) and "c" (close), each carrying a numeric pipe id. The room name and the pipe handshake
 * are plain strings built from the pairing key.
 */
#include "phonepad/relay_messages.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace veltrano::phonepad {

namespace {

// Gives output with no whitespace: RelayClose(7) yields {"c":7}.
QByteArray Compact(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

// SHA-256 gives 32 bytes, so the hex room name always has 64 characters.
std::string RoomName(std::string_view pairingKey) {
    return QCryptographicHash::hash(QByteArrayView(pairingKey.data(), qsizetype(pairingKey.size())),
                                    QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

RelayCommand ReadRelayCommand(const QByteArray& message) {
    const QJsonDocument document = QJsonDocument::fromJson(message);
    // Text that fails to parse yields a document that is not an object, so it is ignored.
    if (!document.isObject()) return {};
    const QJsonObject object = document.object();
    // Qt stores JSON numbers as doubles, so isDouble is the check and toInteger converts;
    // {"o":3,"c":3} reads as an open of pipe 3.
    if (object.value("o").isDouble()) return {RelayCommand::Kind::Open, object.value("o").toInteger(), {}};
    if (object.value("m").isDouble() && object.value("d").isString())
        return {RelayCommand::Kind::Message, object.value("m").toInteger(),
                object.value("d").toString().toStdString()};
    if (object.value("c").isDouble()) return {RelayCommand::Kind::Close, object.value("c").toInteger(), {}};
    return {};
}

QByteArray RelayForward(int64_t id, std::string_view text) {
    return Compact({{"m", qint64(id)}, {"d", QString::fromUtf8(text.data(), qsizetype(text.size()))}});
}

QByteArray RelayClose(int64_t id) {
    return Compact({{"c", qint64(id)}});
}

std::string PipeHandshake(std::string_view pairingKey) {
    // The key goes into the query as it is, with no escaping.
    return "GET /ws?k=" + std::string(pairingKey) +
           " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
           "Sec-WebSocket-Key: dmVsdHJhbm8gcGFkIGtleQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
}

} // namespace veltrano::phonepad
