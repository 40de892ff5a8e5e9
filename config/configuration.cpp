/*
 * Builds a VLTConfiguration from a process environment and keeps the one the process uses in a
 * single static, which VLTConfig reads and VLTSetConfig replaces whole.
 */
#include "config/configuration.h"

#include <QProcessEnvironment>
#include <utility>

namespace {

// Built on first use with every field unset or false, so VLTConfig before any VLTSetConfig gives
// the built-in defaults.
VLTConfiguration& Current() {
    static VLTConfiguration configuration;
    return configuration;
}

} // namespace

VLTConfiguration VLTConfiguration::fromEnvironment(const QProcessEnvironment& environment) {
    // Tells an absent variable from an empty one: absent gives nullopt, while VELTRANO_BASE set to
    // nothing gives an empty text.
    const auto text = [&](const char* name) -> std::optional<QString> {
        if (!environment.contains(name)) return std::nullopt;
        return environment.value(name);
    };
    VLTConfiguration read;
    read.support = text("VELTRANO_SUPPORT");
    read.account = text("VELTRANO_ACCOUNT");
    read.base = text("VELTRANO_BASE");
    read.api = text("VELTRANO_API");
    read.idp = text("VELTRANO_IDP");
    read.relay = text("VELTRANO_RELAY");
    read.padPage = text("VELTRANO_PAD_PAGE");
    // These three switches count as on whenever present, whatever their value, even empty or "0".
    read.noRelay = environment.contains("VELTRANO_NO_RELAY");
    read.relayLog = environment.contains("VELTRANO_RELAY_LOG");
    read.log = environment.contains("VELTRANO_LOG");
    read.delay = text("VELTRANO_DELAY");
    read.window = text("VELTRANO_WINDOW");
    read.screen = text("VELTRANO_SCREEN");
    read.game = text("VELTRANO_GAME");
    read.nav = text("VELTRANO_NAV");
    read.play = text("VELTRANO_PLAY");
    read.shot = text("VELTRANO_SHOT");
    read.test = text("VELTRANO_TEST");
    return read;
}

const VLTConfiguration& VLTConfig() {
    return Current();
}

void VLTSetConfig(VLTConfiguration configuration) {
    Current() = std::move(configuration);
}
