// The veltrano command line: what each argument list asks for, and the reasons a cartridge
// cannot be opened, checked on real files.
#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "shell/command_line.h"
#include "tests/support/temporary_folder.h"

namespace {

using veltrano::host::CartridgeOpenError;
using veltrano::host::CommandLine;
using veltrano::host::ParseCommandLine;
using Action = CommandLine::Action;

TEST(CommandLine, WhatEachArgumentListAsksFor) {
    struct Case {
        std::vector<std::string> Arguments;
        Action What;
        std::string Rom;
        std::string InText;
    };
    const Case cases[] = {
        {{}, Action::Play, "", ""},
        {{"game.v32"}, Action::Play, "game.v32", ""},
        {{"--", "-odd name.v32"}, Action::Play, "-odd name.v32", ""},
        {{"--help"}, Action::Help, "", "Usage: veltrano"},
        {{"-h"}, Action::Help, "", "Usage: veltrano"},
        {{"game.v32", "--bogus", "--help"}, Action::Help, "", "Usage: veltrano"}, // help wins anywhere
        {{"--version"}, Action::Version, "", "veltrano 0."},
        {{"-v", "game.v32"}, Action::Version, "", "veltrano "},
        {{"--bogus", "game.v32"}, Action::Error, "", "veltrano: unknown option '--bogus'\n"},
        {{"-qwindowgeometry"}, Action::Error, "", "unknown option '-qwindowgeometry'"}, // Qt left it
        {{"a.v32", "b.v32"}, Action::Error, "", "one cartridge at a time, but 2 were given"},
        {{"--", "--help"}, Action::Play, "--help", ""},
    };
    for (const Case& c : cases) {
        const CommandLine line = ParseCommandLine(c.Arguments);
        SCOPED_TRACE(testing::PrintToString(c.Arguments));
        EXPECT_EQ(line.What, c.What);
        EXPECT_EQ(line.Rom, c.Rom);
        EXPECT_NE(line.Text.find(c.InText), std::string::npos) << line.Text;
        if (c.What == Action::Error) {
            EXPECT_NE(line.Text.find("Try 'veltrano --help'"), std::string::npos);
        }
    }
}

TEST(CommandLine, SaysWhyACartridgeCannotBeOpened) {
    testing_support::TemporaryFolder folder;
    const std::string readable = folder.File("game.v32"), locked = folder.File("locked.v32");
    std::ofstream(readable) << "not even a cartridge"; // the core judges the contents
    std::ofstream(locked) << "x";
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    EXPECT_EQ(CartridgeOpenError(readable), "");
    EXPECT_EQ(CartridgeOpenError(folder.File("missing.v32")),
              "veltrano: cannot open " + folder.File("missing.v32") + ": No such file or directory\n");
    const std::string inside = readable + "/game.v32", here = folder.Path().string();
    EXPECT_EQ(CartridgeOpenError(inside), "veltrano: cannot open " + inside + ": Not a directory\n");
    EXPECT_EQ(CartridgeOpenError(here), "veltrano: cannot open " + here + ": Is a directory\n");
    // Root reads every file whatever its permissions say.
    if (::geteuid() != 0) {
        EXPECT_EQ(CartridgeOpenError(locked), "veltrano: cannot open " + locked + ": Permission denied\n");
    }
}

// The application sets the C library to the user's language (Qt does it for every program); the
// line stays English all the same, as the rest of it is.
TEST(CommandLine, SaysWhyInEnglishUnderAnotherLanguage) {
    const std::string before = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale on this machine";
    if (std::string(std::strerror(ENOENT)) == "No such file or directory") {
        std::setlocale(LC_ALL, before.c_str());
        GTEST_SKIP() << "the C library has no German messages here";
    }
    const std::string error = CartridgeOpenError("/nonexistent/game.v32");
    std::setlocale(LC_ALL, before.c_str());
    EXPECT_EQ(error, "veltrano: cannot open /nonexistent/game.v32: No such file or directory\n");
}

} // namespace
