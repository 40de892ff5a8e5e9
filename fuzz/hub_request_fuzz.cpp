// Feeds arbitrary bytes to the hub's readers of what clients send: the request head (the input
// is split at the first blank line, as the connection does), the declared body length, query
// parameters, form and JSON bodies, byte ranges, and the client a trusted proxy names. Every
// input must be read or refused, never crash or trip a sanitizer, and an accepted range must lie
// inside the file.
#include <cstddef>
#include <cstdint>

#include "server/http_request.h"
#include "server/request_body.h"
#include "server/static_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype end = input.indexOf("\r\n\r\n");
    const QByteArray head = end < 0 ? input : input.left(end);
    hub::HttpRequest request;
    if (hub::parseRequestHead(head, request)) {
        if (!request.rawPath.startsWith('/')) __builtin_trap();
        (void)request.contentLength();
        (void)request.keepAlive();
        (void)request.queryValue("room");
        request.body = end < 0 ? QByteArray() : input.mid(end + 4);
        (void)hub::parseFields(request);
        // Behind a trusted proxy the client is read from X-Forwarded-For: always an address.
        const QHostAddress proxy(QHostAddress::LocalHost);
        if (hub::clientAddress(proxy, request.headers, {proxy}).isNull()) __builtin_trap();
        for (qint64 fileSize : {qint64(0), qint64(1), qint64(100'000)}) {
            const auto range = hub::parseRange(request.header("range"), fileSize);
            if (range && (range->first < 0 || range->first > range->second || range->second >= fileSize))
                __builtin_trap();
        }
    }
    (void)hub::parseForm(input);
    return 0;
}
