/*
 * Turns raw button words from controllers and phones into navigation bits through small
 * button-to-bit tables. PadNavigator::poll then turns the bits held at each poll into at most one
 * navigation command. poll keeps two values between calls: the bits held last time, which reveal
 * new presses, and the time the next repeat is due. A caller maps buttons with one of the
 * NavBitsOf functions and passes the result to poll with the current clock. After gameEnded, poll
 * ignores everything until every bit is released.
 */
#include "shell/pad_navigation.h"

#include <array>

namespace veltrano::host {

namespace {

// Console button bits (libretro joypad ids).
constexpr uint32_t ButtonB = 1u << 0, ButtonStart = 1u << 3, ButtonUp = 1u << 4, ButtonDown = 1u << 5,
                   ButtonLeft = 1u << 6, ButtonRight = 1u << 7, ButtonA = 1u << 8, ButtonX = 1u << 9;
// A phone's "leave the game" bit.
constexpr uint32_t PhoneLeave = 1u << 15;

// The navigation bits of the console buttons in `buttons` that map to one in `map`.
template <size_t N>
uint32_t Translate(uint32_t buttons, const std::array<std::pair<uint32_t, uint32_t>, N>& map) {
    // ORs in the navigation bit of every map entry whose button is held. Two buttons mapped to one
    // command (Start and A on phones) give a single bit, and buttons absent from the map are
    // dropped. Example: ButtonUp|ButtonA (16|256) gives NavUp|NavSelect = 17.
    uint32_t bits = 0;
    for (const auto& [button, nav] : map)
        if (buttons & button) bits |= nav;
    return bits;
}

constexpr std::array<std::pair<uint32_t, uint32_t>, 6> ControllerMap{{{ButtonUp, NavUp},
                                                                      {ButtonDown, NavDown},
                                                                      {ButtonLeft, NavLeft},
                                                                      {ButtonRight, NavRight},
                                                                      {ButtonA, NavSelect},
                                                                      {ButtonB, NavBack}}};
constexpr std::array<std::pair<uint32_t, uint32_t>, 6> BasicMap{{{ButtonUp, NavUp},
                                                                 {ButtonDown, NavDown},
                                                                 {ButtonLeft, NavLeft},
                                                                 {ButtonRight, NavRight},
                                                                 {ButtonA, NavSelect},
                                                                 {ButtonX, NavBack}}};
constexpr std::array<std::pair<uint32_t, uint32_t>, 8> PhoneMap{{{ButtonUp, NavUp},
                                                                 {ButtonDown, NavDown},
                                                                 {ButtonLeft, NavLeft},
                                                                 {ButtonRight, NavRight},
                                                                 {ButtonStart, NavSelect},
                                                                 {ButtonA, NavSelect},
                                                                 {ButtonB, NavBack},
                                                                 {PhoneLeave, NavBack}}};

// The commands in the order that wins when several bits come at once.
constexpr std::array<std::pair<uint32_t, VLTNav>, 6> Order{{{NavUp, VLTNavUp},
                                                            {NavDown, VLTNavDown},
                                                            {NavLeft, VLTNavLeft},
                                                            {NavRight, VLTNavRight},
                                                            {NavSelect, VLTNavSelect},
                                                            {NavBack, VLTNavBack}}};

// Returns the command of the first set bit in Order, so up beats down, down beats left, and so on
// to back. With bits = NavDown|NavBack (34) it returns VLTNavDown; with 0 it returns nothing.
std::optional<VLTNav> First(uint32_t bits) {
    for (const auto& [bit, nav] : Order)
        if (bits & bit) return nav;
    return std::nullopt;
}

} // namespace

uint32_t NavBitsOfController(uint32_t buttons, bool options) {
    // The options button adds NavBack whatever the console buttons map to.
    return Translate(buttons, ControllerMap) | (options ? NavBack : 0u);
}

uint32_t NavBitsOfBasicController(uint32_t buttons) {
    return Translate(buttons, BasicMap);
}

uint32_t NavBitsOfPhones(uint32_t buttons) {
    return Translate(buttons, PhoneMap);
}

std::optional<VLTNav> PadNavigator::poll(uint32_t bits, double now, bool sheet) {
    const auto b = static_cast<int32_t>(bits);
    const int32_t pressed = b & ~held;
    // Buttons still held from a game do nothing, neither as presses nor as repeats, until every
    // button was let go.
    if (held == -1) {
        if (b == 0) held = 0;
        return std::nullopt;
    }
    // Storing the bits before either branch means the next poll sees only newly set bits as
    // presses.
    held = b;

    if (sheet) {
        int32_t candidates = pressed;
        // On a sheet, a held up or down becomes a candidate again once repeatAt has passed. Left,
        // right, select and back act only on a fresh press, and up wins over down.
        if (now >= repeatAt) candidates |= b & (NavUp | NavDown);
        std::optional<VLTNav> nav;
        if (candidates & NavUp)
            nav = VLTNavUp;
        else if (candidates & NavDown)
            nav = VLTNavDown;
        else
            nav = First(static_cast<uint32_t>(pressed) & (NavLeft | NavRight | NavSelect | NavBack));
        // Any fresh press in this poll waits FirstRepeat before the next repeat; a repeat waits
        // NextRepeat. Example: up pressed at t=1.0 sends up, repeats at 1.4, then at 1.52.
        if (nav) repeatAt = now + (pressed != 0 ? FirstRepeat : NextRepeat);
        return nav;
    }
    if (pressed != 0) {
        repeatAt = now + FirstRepeat;
        return First(static_cast<uint32_t>(pressed));
    }
    // Mask 0xF holds the four direction bits, so only directions repeat here; a held select or
    // back sends nothing more. If several directions are held, First picks in Order's sequence.
    if ((b & 0xF) != 0 && now >= repeatAt) {
        repeatAt = now + NextRepeat;
        return First(static_cast<uint32_t>(b) & 0xF);
    }
    return std::nullopt;
}

} // namespace veltrano::host
