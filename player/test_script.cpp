/*
 * Splits the test script once into its ";"-separated commands; for each console frame it re-splits
 * every command, applies those stamped with that frame in script order and returns the requests
 * that are not buttons.
 */
#include "player/test_script.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <utility>

namespace veltrano::host {

namespace {
// Keeps empty parts: "a;;b" gives "a", "" and "b", and an empty text gives one empty part.
std::vector<std::string> SplitAt(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

std::string TrimBlanks(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The number a field starts with, 0 when it starts with none.
int64_t LeadingNumber(const std::string& field) {
    // A field with no leading digits yields 0, so such a command runs at frame 0; "12x" counts as
    // 12.
    return std::strtoll(field.c_str(), nullptr, 10);
}
} // namespace

uint32_t ButtonNamed(const std::string& name) {
    static const std::pair<const char*, unsigned> Buttons[] = {
        {"b", 0},     {"y", 1}, {"start", 3}, {"up", 4}, {"down", 5}, {"left", 6},
        {"right", 7}, {"a", 8}, {"x", 9},     {"l", 10}, {"r", 11}};
    // Case is folded first, so "Start" and "START" both give the start bit.
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    for (const auto& [buttonName, id] : Buttons)
        if (lower == buttonName) return 1u << id;
    return 0;
}

TestScript::TestScript(const std::string& value) : Commands(SplitAt(value, ';')) {}

TestScript::Actions TestScript::Run(int64_t frame) {
    // Frame 0 starts from no held buttons, so a run restarted from the beginning drops what the
    // script had pressed.
    if (frame == 0) Scripted = 0;
    Actions actions;
    for (const std::string& command : Commands) {
        // Single blanks separate fields, so a double blank makes an empty field.
        const std::vector<std::string> fields = SplitAt(TrimBlanks(command), ' ');
        // Commands run in script order, so "5 press a;5 release a" ends with a released; a command
        // needs a frame and a verb, and the verbs with an argument need a third field.
        if (fields.size() < 2 || LeadingNumber(fields[0]) != frame) continue;
        const std::string& verb = fields[1];
        if (verb == "press" && fields.size() > 2)
            Scripted |= ButtonNamed(fields[2]);
        else if (verb == "release" && fields.size() > 2)
            Scripted &= ~ButtonNamed(fields[2]);
        else if (verb == "shot" && fields.size() > 2)
            actions.Shots.push_back(fields[2]);
        else if (verb == "quit")
            actions.Quit = true;
        else if (verb == "exit")
            actions.Exit = true;
    }
    return actions;
}

} // namespace veltrano::host
