/*
 * Checks the account button's label: the first word of the name, else the nickname, cut at any @
 * and shortened past 14 characters, with Account or Sign in as fallbacks.
 */
#include "account_label.h"

#include <gtest/gtest.h>

namespace {

TEST(AccountButtonLabel, FirstWordOfTheNameOrNicknameCutAtTheAtAndShortened) {
    const std::pair<QJsonObject, const char*> cases[] = {
        {{{"name", "Ann Example"}}, "Ann"},
        {{{"name", ""}, {"nickname", "annie"}}, "annie"},
        {{{"nickname", "ann.example@mail.com"}}, "ann.example"},
        {{{"name", "Bartholomew123"}}, "Bartholomew123"},  // 14 characters: whole
        {{{"name", "Bartholomew1234"}}, "Bartholomew12…"}, // 15: cut to 13 and "…"
        {{{"name", "Maximilianus-Alexander"}}, "Maximilianus-…"},
        {{{"email", "ann@example.com"}}, "Account"},
        {{{"name", "@home"}}, "Account"},
        {{}, "Account"},
    };
    for (const auto& [profile, label] : cases)
        EXPECT_EQ(VLTAccountButtonLabel(profile), QString::fromUtf8(label)) << label;
    // No profile at all reads Sign in.
    EXPECT_EQ(VLTAccountButtonLabel(std::nullopt), "Sign in");
}

} // namespace
