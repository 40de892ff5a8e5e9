#include "server/http_connection.h"

#include "server/file_streamer.h"
#include "server/hub_log.h"

#include <QFile>
#include <QTcpSocket>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace hub {

namespace {

// The largest refused body that is still read (and thrown away) so the refusal arrives.
constexpr qint64 DiscardLimit = 16 * 1024 * 1024;

// A client that writes a body in pieces (Qt's network access writes 16 KiB at a time) holds the
// last short piece back until the earlier ones are acknowledged (Nagle's algorithm), and the
// kernel delays that acknowledgement by up to 40 ms. While a body is incomplete, what has
// arrived is acknowledged at once.
void AcknowledgeNow(qintptr descriptor) {
    const int on = 1;
    ::setsockopt(static_cast<int>(descriptor), IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
}

// A line feed without its carriage return: such a head would never end with CR LF CR LF, so it
// is refused at once instead of waiting for the idle limit.
bool hasBareLineFeed(QByteArrayView head) {
    for (qsizetype i = head.indexOf('\n'); i >= 0; i = head.indexOf('\n', i + 1))
        if (i == 0 || head[i - 1] != '\r') return true;
    return false;
}

} // namespace

HttpConnection::HttpConnection(QTcpSocket* socket, RequestHandler& handler, QObject* parent)
    : QObject(parent), Socket(socket), Handler(handler) {
    Socket->setParent(this);
    // Qt would otherwise read everything the client sends into memory; this lets the kernel's
    // flow control hold a client back while a request is being answered.
    Socket->setReadBufferSize(HeadLimit * 4);
    // Answers go out as soon as they are written. With Nagle's algorithm on, a short answer
    // written after its head waited for the client's delayed acknowledgement: 40 ms.
    Socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    Idle.setSingleShot(true);
    Idle.setInterval(IdleMilliseconds);
    connect(&Idle, &QTimer::timeout, this, [this] {
        if (Phase == State::Handling) return;
        Socket->abort();
    });
    HeadDeadline.setSingleShot(true);
    HeadDeadline.setInterval(HeadMilliseconds);
    connect(&HeadDeadline, &QTimer::timeout, this, [this] {
        if (Phase == State::Head) Socket->abort();
    });
    connect(Socket, &QTcpSocket::readyRead, this, &HttpConnection::readAvailable);
    connect(Socket, &QTcpSocket::bytesWritten, this, [this] {
        Idle.start();
        if (Phase == State::Writing && Socket->bytesToWrite() == 0 && !Streamer)
            streamFile();
        else if (Phase == State::Draining && Socket->bytesToWrite() <= OutputLimit)
            finishResponse();
        else if (Phase == State::Closing && Socket->bytesToWrite() == 0)
            Socket->disconnectFromHost();
    });
    // A streamer watches the socket's descriptor: it goes before the socket closes it.
    connect(Socket, &QIODevice::aboutToClose, this, [this] { delete std::exchange(Streamer, nullptr); });
    connect(Socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    Idle.start();
}

void HttpConnection::readAvailable() {
    Idle.start();
    if (Phase == State::Head && !readHead()) return;
    if (Phase == State::Body) readBody();
    if (Phase == State::Discard) {
        BodyRemaining -= Socket->skip(BodyRemaining);
        if (BodyRemaining == 0) {
            HttpResponse refusal = std::move(*Refusal);
            Refusal.reset();
            Phase = State::Handling;
            respond(std::move(refusal));
        }
    }
}

// Looks at what has arrived without consuming it: the head is taken only once it is whole.
bool HttpConnection::readHead() {
    const QByteArray seen = Socket->peek(HeadLimit + 4);
    if (seen.isEmpty()) return false;
    if (!HeadDeadline.isActive()) HeadDeadline.start();
    Request = HttpRequest();
    LogPeer = Socket->peerAddress();
    LogMethod.clear();
    LogPath.clear();
    const qsizetype end = seen.indexOf("\r\n\r\n");
    if (hasBareLineFeed(end < 0 ? QByteArrayView(seen) : QByteArrayView(seen).first(end + 4))) {
        refuse(400);
        return false;
    }
    if (end < 0) {
        if (seen.size() >= HeadLimit) refuse(431);
        return false;
    }
    HeadDeadline.stop();
    Request.peer = Socket->peerAddress();
    const bool parsed = parseRequestHead(QByteArrayView(seen).first(end), Request);
    LogMethod = Request.method;
    LogPath = Request.rawPath;
    if (!parsed) {
        refuse(400);
        return false;
    }
    const qint64 length = Request.contentLength();
    if (Request.hasHeader("transfer-encoding")) {
        refuse(411); // every client of the hub sends a length
        return false;
    }
    if (length < 0) {
        refuse(400);
        return false;
    }
    QPointer<HttpConnection> self(this);
    Request.connected = [self] { return self && self->Socket && self->Socket->isValid(); };
    const bool upgrade = Request.hasHeader("upgrade");
    Socket->skip(end + 4);
    Upgradable = upgrade && length == 0;
    if (Upgradable)
        Request.takeSocket = [self]() -> QTcpSocket* { return self ? self->releaseSocket() : nullptr; };
    // An upgrade that was not taken leaves the client with nothing more to say on this connection.
    KeepAlive = Request.keepAlive() && !upgrade;
    BodyRemaining = length;
    Admission admission = Handler.admit(Request);
    LogPeer = Request.peer; // the client behind a trusted proxy
    if (length > admission.bodyLimit && !admission.refusal) {
        admission.refusal = HttpResponse::empty(413);
        admission.refusal->close = true;
    }
    if (admission.refusal) {
        // Closing on a client that is still sending would reset the connection and lose the
        // answer: a body of modest size is read and thrown away first.
        if (length > DiscardLimit) {
            admission.refusal->close = true;
            Phase = State::Handling;
            respond(std::move(*admission.refusal));
            return false;
        }
        Refusal = std::move(admission.refusal);
        Phase = State::Discard;
        return true;
    }
    Request.body.reserve(length);
    Phase = State::Body;
    return true;
}

void HttpConnection::readBody() {
    if (BodyRemaining > 0) {
        const QByteArray part = Socket->read(BodyRemaining);
        Request.body += part;
        BodyRemaining -= part.size();
        if (BodyRemaining > 0) AcknowledgeNow(Socket->socketDescriptor());
    }
    if (BodyRemaining == 0) dispatch();
}

void HttpConnection::dispatch() {
    Phase = State::Handling;
    Idle.stop();
    QPointer<HttpConnection> self(this);
    Handler.handle(std::move(Request), [self](HttpResponse response) {
        if (self && self->Socket && self->Phase == State::Handling) self->respond(std::move(response));
    });
}

QTcpSocket* HttpConnection::releaseSocket() {
    if (!Socket || Phase != State::Handling || !Upgradable) return nullptr;
    // Let go first: the new owner may read the socket at once.
    disconnect(Socket, nullptr, this, nullptr);
    Idle.stop();
    HeadDeadline.stop();
    deleteLater();
    return std::exchange(Socket, nullptr);
}

void HttpConnection::respond(HttpResponse response) {
    Idle.start();
    Upgradable = false;
    if (response.status >= 400)
        writeLog({{"event", "refused"},
                  {"peer", LogPeer.toString()},
                  {"status", QString::number(response.status)},
                  {"method", QString::fromLatin1(LogMethod)},
                  {"path", QString::fromLatin1(LogPath)}});
    if (response.drop) {
        Socket->abort();
        return;
    }
    response.close = response.close || !KeepAlive || Stopping;
    KeepAlive = !response.close;
    Socket->write(serializeHead(response));
    if (!response.headOnly) {
        if (response.file && response.fileLength > 0) {
            Pending = std::move(response);
            Phase = State::Writing;
            // The file follows the head once Qt has sent the head.
            Socket->flush();
            if (Socket->bytesToWrite() == 0) streamFile();
            return;
        }
        Socket->write(response.body);
    }
    finishResponse();
}

void HttpConnection::streamFile() {
    Streamer = new FileStreamer(Socket->socketDescriptor(), Pending.file, Pending.fileOffset,
                                Pending.fileLength, this);
    connect(Streamer, &FileStreamer::progressed, &Idle, qOverload<>(&QTimer::start));
    connect(Streamer, &FileStreamer::finished, this, [this, streamer = Streamer](bool sent) {
        // Heard once: a streamer that reports again (its socket failing after the end) changes
        // nothing, and neither does one this connection no longer follows.
        disconnect(streamer, &FileStreamer::finished, this, nullptr);
        streamer->deleteLater();
        if (Streamer != streamer) return;
        Streamer = nullptr;
        Pending = HttpResponse();
        if (!sent) {
            Socket->abort();
            return;
        }
        finishResponse();
    });
    Streamer->start();
}

void HttpConnection::finishResponse() {
    if (!KeepAlive) {
        closeSoon();
        return;
    }
    if (Socket->bytesToWrite() > OutputLimit) {
        Phase = State::Draining; // bytesWritten() comes back here
        return;
    }
    Phase = State::Head;
    // A client may have sent its next request already.
    if (Socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &HttpConnection::readAvailable, Qt::QueuedConnection);
}

void HttpConnection::refuse(int status) {
    HttpResponse response = HttpResponse::empty(status);
    response.close = true;
    Phase = State::Handling;
    respond(std::move(response));
}

void HttpConnection::drain() {
    Stopping = true;
    if (!Socket) return; // handed to the relay, which closes it itself
    if (Phase == State::Head && Socket->bytesAvailable() == 0) closeSoon();
}

void HttpConnection::closeSoon() {
    Phase = State::Closing;
    if (Socket->bytesToWrite() == 0) Socket->disconnectFromHost();
}

} // namespace hub
