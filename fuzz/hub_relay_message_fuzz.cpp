// Feeds arbitrary text to the relay's reader of a host's messages: it must ignore or accept
// every input without crashing, and an accepted message names a valid phone id.
#include <cstddef>
#include <cstdint>

#include "server/relay_message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const hub::HostMessage message = hub::parseHostMessage(text);
    if (message.kind != hub::HostMessage::Kind::Ignore && message.id < 1) __builtin_trap();
    return 0;
}
