/*
 * Merges the phones, the keyboard and fully profiled controllers into four port masks, and ORs
 * together their leave, menu and fast-forward requests. A port's presence comes from its phone
 * first and is replaced by any controller on that port. A controller seen last time but gone now
 * marks its port dropped. The menu request fires only on a press edge, and held-back buttons are
 * masked out last.
 */
#include "player/game_input.h"

#include "phonepad/phone_pad.h"
#include "platform/game_controllers.h"

namespace veltrano::host {

namespace {

PortPresence PhonePresence(int port) {
    using State = phonepad::PadPresence::State;
    const phonepad::PadPresence phone = VLTPhonePad::presenceOfGamepad(port);
    switch (phone.What) {
    case State::Connected: return {PortPresence::State::Present, phone.Name, std::nullopt};
    // A reserved phone slot counts as dropped, and carries the seconds left before it is given up.
    case State::Reserved: return {PortPresence::State::Dropped, phone.Name, phone.SecondsLeft};
    case State::None: break;
    }
    return {};
}

} // namespace

GatheredInput GameInput::Gather(uint32_t keyboardButtons) {
    GatheredInput input;
    bool menu = false;
    for (int port = 0; port < 4; ++port) {
        const uint32_t word = VLTPhonePad::buttonsForGamepad(port);
        input.Leave = input.Leave || (word & PhoneLeave) != 0;
        menu = menu || (word & PhoneMenu) != 0;
        input.Masks[size_t(port)] = word & ConsoleButtons;
        input.Ports[size_t(port)] = PhonePresence(port);
    }
    input.Masks[0] |= keyboardButtons;

    Controllers.Update();
    std::map<int32_t, std::pair<int, std::string>> seen;
    for (const platform::ControllerState& controller : Controllers.Controllers()) {
        // Controllers without a full profile are skipped entirely, their leave and pause buttons
        // included.
        if (!controller.FullProfile) continue;
        const int port = VLTPhonePad::gamepadOfController(controller.Id);
        input.Masks[size_t(port)] |= controller.Buttons;
        input.Leave = input.Leave || controller.Leave;
        menu = menu || controller.Pause;
        input.FastForward = input.FastForward || controller.FastForward;
        const std::string name = controller.Name.empty() ? "Controller" : controller.Name;
        input.Ports[size_t(port)] = {PortPresence::State::Present, name, std::nullopt};
        seen.emplace(controller.Id, std::pair{port, name});
    }
    // For example, a pad on port 2 last time and absent now leaves port 2 dropped under its old
    // name, unless a phone or another controller is present there.
    for (const auto& [id, place] : KnownControllers)
        if (!seen.contains(id) && input.Ports[size_t(place.first)].What != PortPresence::State::Present)
            input.Ports[size_t(place.first)] = {PortPresence::State::Dropped, place.second, std::nullopt};
    KnownControllers = std::move(seen);

    // Holding the menu button across many gatherings opens the menu once.
    input.Menu = menu && !MenuBefore;
    MenuBefore = menu;
    ApplyHoldBack(input.Masks);
    return input;
}

void GameInput::ApplyHoldBack(PortMasks& masks) {
    for (size_t port = 0; port < masks.size(); ++port) {
        // At the gathering after HoldBackHeldButtons, everything down is recorded. Each later call
        // clears released bits, so a button let go and pressed again reaches the game.
        if (HoldBackNext) HeldBack[port] = masks[port];
        // A button let go is the game's again at its next press.
        HeldBack[port] &= masks[port];
        masks[port] &= ~HeldBack[port];
    }
    HoldBackNext = false;
}

} // namespace veltrano::host
