/*
 * Keeps the four-slot table that phones claim with a hello, the buttons each connection reports,
 * and the reservation a dropped phone keeps for Reservation seconds. HandleText dispatches each
 * text frame: button words update the client and the per-slot latch, a bye clears the slot, and a
 * hello picks a slot and returns the sends and drops the server must perform. Release reserves a
 * slot when its connection goes, and Disconnect clears it for good. The main-thread readers take
 * the same lock and compare the caller's time with LeftAt and Seen.
 */
#include "phonepad/pad_sessions.h"

#include "phonepad/pad_messages.h"

namespace veltrano::phonepad {

namespace {

const char* const Reconnecting = " (reconnecting\u2026)";

bool Valid(int slot) {
    return slot >= 0 && slot < Slots;
}

} // namespace

bool PadSessions::Reserved(const Slot& slot, double now) const {
    // With LeftAt 100, the slot is reserved at 105 (5 < 10) and open again at 110. For a slot with
    // no client, Reserved and Open are complementary.
    return slot.Client == nullptr && !slot.Id.empty() && now - slot.LeftAt < Reservation;
}

bool PadSessions::Open(const Slot& slot, double now) const {
    return slot.Client == nullptr && (slot.Id.empty() || now - slot.LeftAt >= Reservation);
}

std::vector<PadAction> PadSessions::HandleText(PadClient& client, std::string_view payload, double now) {
    switch (KindOf(payload)) {
    case MessageKind::ButtonWord: ButtonWord(client, payload, now); return {};
    case MessageKind::Bye: Bye(client); return {};
    case MessageKind::Hello: return Hello(client, payload, now);
    case MessageKind::Ignored: return {};
    }
    return {};
}

void PadSessions::ButtonWord(PadClient& client, std::string_view payload, double now) {
    const uint16_t word = phonepad::ButtonWord(payload);
    uint16_t pressed = 0;
    int slot = -1;
    {
        std::lock_guard guard(Lock);
        // A client without a slot is ignored, including its last-seen time.
        if (Valid(client.Slot)) {
            client.Seen = now;
            // Only bits that were off are latched: held 0b0101 and word 0b0110 give pressed
            // 0b0010.
            pressed = word & ~client.Buttons;
            client.Buttons = word;
            slot = client.Slot;
        }
    }
    if (pressed != 0) Latch[size_t(slot)].fetch_or(pressed);
}

void PadSessions::Bye(PadClient& client) {
    std::lock_guard guard(Lock);
    // A bye clears Id and Name too, so the slot is free at once rather than reserved.
    if (Valid(client.Slot) && Table[size_t(client.Slot)].Client == &client)
        Table[size_t(client.Slot)] = Slot{};
    client.Slot = -1;
    client.Buttons = 0;
}

std::vector<PadAction> PadSessions::Hello(PadClient& client, std::string_view payload, double now) {
    const phonepad::Hello hello = ReadHello(payload, client.Fd);
    std::vector<PadAction> actions;
    PadClient* victim = nullptr;
    PadClient* older = nullptr;
    std::string answer;
    {
        std::lock_guard guard(Lock);
        const uint32_t physical = Physical.load();
        // A client already holding a slot keeps it, and its new Id and Name overwrite the old
        // ones.
        int target = client.Slot;
        for (size_t n = 0; target < 0 && n < Slots; ++n)
            if (Table[n].Id == hello.Id && !IsPhysical(n, physical)) {
                target = int(n);
                older = Table[n].Client;
            }
        for (size_t n = 0; target < 0 && n < Slots; ++n)
            if (Open(Table[n], now) && !IsPhysical(n, physical)) target = int(n);
        // The unsigned cast makes Kick -1 fail the bound test.
        if (target < 0 && unsigned(hello.Kick) < Slots && !IsPhysical(size_t(hello.Kick), physical)) {
            target = hello.Kick;
            victim = Table[size_t(target)].Client;
        }
        if (target < 0) {
            std::vector<std::pair<int, std::string>> listed;
            for (size_t n = 0; n < Slots; ++n)
                if (!IsPhysical(n, physical)) listed.emplace_back(int(n), Table[n].Name);
            // Free slots are listed with an empty name.
            answer = FullMessage(listed);
        } else {
            for (PadClient* loser : {older, victim})
                if (loser != nullptr) {
                    loser->Slot = -1;
                    loser->Buttons = 0;
                }
            Slot& slot = Table[size_t(target)];
            slot.Id = hello.Id;
            slot.Name = hello.Name;
            slot.Client = &client;
            client.Slot = target;
            answer = SlotMessage(target, hello.Name);
        }
    }
    if (victim != nullptr) {
        actions.push_back({PadAction::Kind::Send, victim, KickedMessage(hello.Name)});
        actions.push_back({PadAction::Kind::Drop, victim, {}});
    }
    // The older connection is dropped without a message, while a kicked one first receives the new
    // holder's name. The answer to this client is always the last action.
    if (older != nullptr && older != &client) actions.push_back({PadAction::Kind::Drop, older, {}});
    actions.push_back({PadAction::Kind::Send, &client, std::move(answer)});
    return actions;
}

void PadSessions::Release(PadClient& client, double now) {
    std::lock_guard guard(Lock);
    if (Valid(client.Slot) && Table[size_t(client.Slot)].Client == &client) {
        // Id and Name stay, so the slot is Reserved for Reservation seconds from now.
        Table[size_t(client.Slot)].Client = nullptr;
        Table[size_t(client.Slot)].LeftAt = now;
    }
    client.Slot = -1;
    client.Buttons = 0;
}

PadClient* PadSessions::Disconnect(int slot) {
    if (!Valid(slot)) return nullptr;
    std::lock_guard guard(Lock);
    PadClient* holder = Table[size_t(slot)].Client;
    // Unlike Release, the slot is reset entirely, so no reservation is left.
    Table[size_t(slot)] = Slot{};
    if (holder != nullptr) {
        holder->Slot = -1;
        holder->Buttons = 0;
    }
    return holder;
}

uint32_t PadSessions::Read(int slot, double now) {
    if (!Valid(slot)) return 0;
    uint32_t held = 0;
    {
        std::lock_guard guard(Lock);
        const PadClient* client = Table[size_t(slot)].Client;
        // Held buttons expire after Freshness seconds without a button message. The exchange
        // empties the latch, so a tap pressed and released between two reads is reported exactly
        // once.
        if (client != nullptr && now - client->Seen < Freshness) held = client->Buttons;
    }
    return held | Latch[size_t(slot)].exchange(0);
}

bool PadSessions::Has(int slot, double now) const {
    if (!Valid(slot)) return false;
    std::lock_guard guard(Lock);
    const Slot& entry = Table[size_t(slot)];
    return entry.Client != nullptr || Reserved(entry, now);
}

std::optional<std::string> PadSessions::Name(int slot, double now) const {
    if (!Valid(slot)) return std::nullopt;
    std::lock_guard guard(Lock);
    const Slot& entry = Table[size_t(slot)];
    if (entry.Client != nullptr) return entry.Name;
    if (Reserved(entry, now)) return entry.Name + Reconnecting;
    return std::nullopt;
}

PadPresence PadSessions::PresenceOf(int slot, double now) const {
    if (!Valid(slot)) return {};
    std::lock_guard guard(Lock);
    const Slot& entry = Table[size_t(slot)];
    if (entry.Client != nullptr) return {PadPresence::State::Connected, entry.Name, 0};
    if (Reserved(entry, now))
        return {PadPresence::State::Reserved, entry.Name, Reservation - (now - entry.LeftAt)};
    return {};
}

long PadSessions::Held() const {
    std::lock_guard guard(Lock);
    long held = 0;
    for (const Slot& slot : Table)
        held += slot.Client != nullptr ? 1 : 0;
    return held;
}

int PadSessions::PortForController(std::bitset<Slots> used, double now) const {
    std::lock_guard guard(Lock);
    for (size_t port = 0; port < Slots; ++port)
        if (!used.test(port) && Open(Table[port], now)) return int(port);
    return -1;
}

} // namespace veltrano::phonepad
