// Feeds arbitrary bytes to the message layer as text frames from four phones in turn, with the
// clock moving on. Nothing may crash or trip a sanitizer; every answer must be a JSON object;
// every name that reaches the screen must be valid UTF-8; connections with a slot and held
// slots must agree.
#include <QByteArray>
#include <QJsonDocument>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "phonepad/pad_sessions.h"

using namespace veltrano::phonepad;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PadSessions sessions;
    std::array<PadClient, 5> phones;
    for (size_t n = 0; n < phones.size(); ++n)
        phones[n].Fd = int(n) + 3;
    double now = 1;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    // Messages are separated by newlines; the first byte of each picks the phone and the time step.
    while (start < input.size()) {
        size_t end = input.find('\n', start);
        if (end == std::string_view::npos) end = input.size();
        const std::string_view line = input.substr(start, end - start);
        start = end + 1;
        if (line.empty()) continue;
        PadClient& phone = phones[size_t(uint8_t(line[0])) % phones.size()];
        now += (uint8_t(line[0]) >> 4) * 0.75;
        if (uint8_t(line[0]) % 7 == 0) {
            sessions.Release(phone, now);
            continue;
        }
        for (const PadAction& action : sessions.HandleText(phone, line.substr(1), now))
            if (action.What == PadAction::Kind::Send &&
                !QJsonDocument::fromJson(QByteArray::fromStdString(action.Text)).isObject())
                __builtin_trap();
    }
    int held = 0;
    for (int slot = 0; slot < Slots; ++slot) {
        sessions.Read(slot, now);
        if (const auto name = sessions.Name(slot, now)) {
            if (!QByteArray::fromStdString(*name).isValidUtf8()) __builtin_trap();
        }
    }
    for (const PadClient& phone : phones)
        held += phone.Slot >= 0 ? 1 : 0;
    if (held != sessions.Held()) __builtin_trap();
    return 0;
}
