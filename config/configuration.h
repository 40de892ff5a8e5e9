// Everything the application takes from its environment, read once at start-up (the shell's main
// does it) into one structure that the services, screens and player read. Tests fill the structure
// instead of setting variables, so a test cannot leak its settings into the next through the
// process environment, and a variable is read in one place only.
#pragma once

#include <QString>
#include <array>
#include <optional>

class QProcessEnvironment;

struct VLTConfiguration {
    // Where things live and which servers the application talks to; unset means the built-in
    // place or address.
    std::optional<QString> support; // VELTRANO_SUPPORT: the support folder
    std::optional<QString> account; // VELTRANO_ACCOUNT: the account file
    std::optional<QString> base;    // VELTRANO_BASE: catalog and website base
    std::optional<QString> api;     // VELTRANO_API: API base
    std::optional<QString> idp;     // VELTRANO_IDP: sign-in service
    std::optional<QString> relay;   // VELTRANO_RELAY: relay address prefix
    std::optional<QString> padPage; // VELTRANO_PAD_PAGE: file that replaces the phone page
    bool noRelay = false;           // VELTRANO_NO_RELAY: the relay link is not opened
    bool relayLog = false;          // VELTRANO_RELAY_LOG: relay lines go to the system log
    bool log = false;               // VELTRANO_LOG: the core's informational lines are printed

    // The launch and in-game test hooks.
    std::optional<QString> delay;  // VELTRANO_DELAY: seconds before the screenshot
    std::optional<QString> window; // VELTRANO_WINDOW: window content size at launch
    std::optional<QString> screen; // VELTRANO_SCREEN: screen or sheet opened at launch
    std::optional<QString> game;   // VELTRANO_GAME: the game of the "website" screen
    std::optional<QString> nav;    // VELTRANO_NAV: scripted navigation
    std::optional<QString> play;   // VELTRANO_PLAY: game started at launch
    std::optional<QString> shot;   // VELTRANO_SHOT: picture of the window, then quit
    std::optional<QString> test;   // VELTRANO_TEST: in-game script

    // Every variable read, in the order of the documentation's table.
    static constexpr std::array<const char*, 18> Variables = {
        "VELTRANO_DELAY", "VELTRANO_WINDOW",   "VELTRANO_SCREEN",   "VELTRANO_GAME",    "VELTRANO_NAV",
        "VELTRANO_PLAY",  "VELTRANO_SHOT",     "VELTRANO_TEST",     "VELTRANO_LOG",     "VELTRANO_SUPPORT",
        "VELTRANO_BASE",  "VELTRANO_API",      "VELTRANO_IDP",      "VELTRANO_ACCOUNT", "VELTRANO_PAD_PAGE",
        "VELTRANO_RELAY", "VELTRANO_NO_RELAY", "VELTRANO_RELAY_LOG"};

    static VLTConfiguration fromEnvironment(const QProcessEnvironment& environment);

    // A scripted run (VELTRANO_NAV): the window is not activated, pads do not navigate and the
    // phone server does not start by itself.
    bool scripted() const { return nav.has_value(); }
};

// The configuration of this process: empty (every built-in default) until the shell or a test sets
// it. Set it before any thread that reads it starts.
const VLTConfiguration& VLTConfig();
void VLTSetConfig(VLTConfiguration configuration);
