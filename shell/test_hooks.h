// The launch hooks that drive the application unattended, read from VELTRANO_* variables: the
// delay before the screenshot, the window size, the scripted navigation and typing. Parsing is
// kept apart from the shell so the rules are tested on their own.
#pragma once

#include <QSize>
#include <QString>
#include <optional>
#include <vector>

#include "navigation/navigation.h"

namespace veltrano::host {

// VELTRANO_DELAY: seconds, 3 when unset or not a number.
double HookDelay(const QString* value);

// VELTRANO_WINDOW: "1280x720", "1280 x 720", "{1280, 720}" or "1280,720"; nothing for anything
// else or sizes that are not positive.
std::optional<QSize> ParseWindowSize(const QString& text);

// One timed step of VELTRANO_NAV: a navigation command, or text typed into the catalog's search.
struct ScriptedStep {
    double at = 0; // seconds after the hooks run
    std::optional<VLTNav> nav;
    QString typed;
    bool operator==(const ScriptedStep&) const = default;
};

// The steps of a VELTRANO_NAV list: the clock starts at 0.8 × delay; "+n" waits n seconds, "t:text"
// types the text, "up", "down", "left", "right", "ok" and "back" send the command; other items
// are ignored.
std::vector<ScriptedStep> ParseNavScript(const QString& script, double delay);

} // namespace veltrano::host
