// Feeds arbitrary bytes to the hub's newer readers of client input: the route table's matching
// of a method and a path (patterns of every shape the hub uses), the mail-address check and the
// mail writer. A match must capture one part per `{...}` and `*`, a refused method must never be
// listed as allowed, and no address the check accepts may add a line to a mail's head.
#include <cstddef>
#include <cstdint>

#include "server/mail.h"
#include "server/route_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    static const hub::RouteTable table = [] {
        hub::RouteTable routes;
        for (const char* pattern :
             {"/", "/veltrano", "/veltrano/*", "/api/veltrano/games", "/api/veltrano/games/{game}/rating",
              "/api/veltrano/cards/{game}", "/relay/host", "/_hub/faults"})
            for (const char* method : {"GET", "PUT"})
                routes.add({method, pattern, hub::Access::Anyone, {}});
        return routes;
    }();
    const qsizetype space = input.indexOf(' ');
    const QByteArray method = space < 0 ? QByteArray("GET") : input.left(space);
    const QString path = QString::fromUtf8(space < 0 ? input : input.mid(space + 1));
    const hub::RouteTable::Match match = table.match(method, path);
    if (match.route) {
        const qsizetype parts = match.route->pattern.count('{') + match.route->pattern.count('*');
        if (match.params.size() != parts || match.route->method != method) __builtin_trap();
    } else if (match.allowed.contains(method)) {
        __builtin_trap();
    }

    const QString address = QString::fromUtf8(input);
    if (const std::optional<QByteArray> mail = hub::composeMail(address, "Subject", "Body\r\nline")) {
        const QByteArray head = mail->left(mail->indexOf("\n\n"));
        if (head.count('\n') != 4 || head.contains('\r')) __builtin_trap();
    }
    return 0;
}
