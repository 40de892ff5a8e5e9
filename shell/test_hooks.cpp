/*
 * Turns the raw text of the launch hook variables into values: a delay in seconds, an optional
 * window size, and a list of timed navigation or typing steps. No function here reads the
 * environment, so each result depends only on its arguments.
 */
#include "shell/test_hooks.h"

#include <QRegularExpression>
#include <array>
#include <cmath>

namespace veltrano::host {

double HookDelay(const QString* value) {
    bool ok = false;
    // A null pointer, text that is not a number, or a negative value all give 3; " 2.5 " gives
    // 2.5, since the text is trimmed first.
    const double delay = value != nullptr ? value->trimmed().toDouble(&ok) : 0;
    return ok && delay >= 0 ? delay : 3;
}

std::optional<QSize> ParseWindowSize(const QString& text) {
    static const QRegularExpression form(R"(^\s*\{?\s*(\d+)\s*(?:[x×,]\s*)(\d+)\s*\}?\s*$)");
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch()) return std::nullopt;
    // A number too large for an int converts to 0, so it is rejected below along with a written 0.
    const QSize size(match.captured(1).toInt(), match.captured(2).toInt());
    if (size.width() <= 0 || size.height() <= 0) return std::nullopt;
    return size;
}

std::vector<ScriptedStep> ParseNavScript(const QString& script, double delay) {
    static constexpr std::array<std::pair<const char*, VLTNav>, 6> Words{{{"up", VLTNavUp},
                                                                          {"down", VLTNavDown},
                                                                          {"left", VLTNavLeft},
                                                                          {"right", VLTNavRight},
                                                                          {"ok", VLTNavSelect},
                                                                          {"back", VLTNavBack}}};
    std::vector<ScriptedStep> steps;
    // With delay 3 the clock starts at 2.4, so "down,+1,ok" sends down at 2.4 and ok at 3.4; a
    // "t:" item takes the current time without moving it.
    double t = 0.8 * delay;
    for (const QString& item : script.split(',')) {
        if (item.startsWith('+')) {
            bool ok = false;
            const double wait = item.mid(1).toDouble(&ok);
            if (ok && std::isfinite(wait)) t += wait;
        } else if (item.startsWith("t:")) {
            steps.push_back({t, std::nullopt, item.mid(2)});
        } else {
            // Items are not trimmed, so " ok" with a leading space matches no word and is dropped.
            for (const auto& [word, nav] : Words)
                if (item == QLatin1String(word)) steps.push_back({t, nav, {}});
        }
    }
    return steps;
}

} // namespace veltrano::host
