// The text of the error an action raises, so that a table of failing cases checks each
// message in one line.
#pragma once

#include <string>
#include <utility>

template <typename Error, typename Action> std::string messageOf(Action&& action) {
    try {
        std::forward<Action>(action)();
    } catch (const Error& error) {
        return error.what();
    }
    return "(nothing raised)";
}
