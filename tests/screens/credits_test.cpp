/*
 * Checks the credits page: splitting text into titled sections, reflowing hard-wrapped licence
 * text, the fixed list of sections, scroll clamping in VLTCreditsView, and golden pictures of the
 * top, the end and an unversioned label. The golden test sets the application version before it
 * builds each page, because the drawn label reads that version.
 */
#include <QCoreApplication>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "screens/credits_view.h"
#include "tests/screens/golden.h"

namespace {

TEST(Credits, SectionsReadFromTheirText) {
    // Text before the first "# " heading is dropped, and blank lines around a body are trimmed.
    // "#Three" has no space after the hash, so it stays body text rather than opening a section.
    const auto sections =
        VLTCredits::parseSections("ignored\n# One\n\nfirst line\nsecond\n\n\n# Two\nbody\n#Three\n");
    ASSERT_EQ(sections.size(), 2);
    EXPECT_EQ(sections[0], (VLTCreditsSection{"One", "first line\nsecond"}));
    EXPECT_EQ(sections[1], (VLTCreditsSection{"Two", "body\n#Three"}));
    // The licence header is every line before the first blank line.
    EXPECT_EQ(VLTCredits::licenceHeader("zlib: zlib licence\nCopyright A\n\nfull text\n"),
              "zlib: zlib licence\nCopyright A");
}

TEST(Credits, HardWrappedParagraphsReflow) {
    const QString licence = "Redistribution and use in source and binary forms, with or without\n"
                            "modification, are permitted.\n"
                            "\n"
                            "1. Redistributions of source code must retain the above copyright notice, this\n"
                            "   list of conditions.\n"
                            "Copyright (c) 2026 the Veltrano developers\n"
                            "Short line\n"
                            "another short line";
    EXPECT_EQ(
        VLTCredits::reflow(licence),
        "Redistribution and use in source and binary forms, with or without modification, are permitted.\n"
        "\n"
        "1. Redistributions of source code must retain the above copyright notice, this list of conditions.\n"
        "Copyright (c) 2026 the Veltrano developers\n"
        "Short line\n"
        "another short line");
}

TEST(Credits, ThePageHasTheFiveSectionsAndTheThirdPartySoftware) {
    const auto sections = VLTCredits::sections();
    QStringList titles;
    for (const auto& section : sections)
        titles << section.title;
    // Order matters: the body checks below pick sections by index, with 0 for Veltrano, 3 for the
    // licence and 5 for third-party software.
    EXPECT_EQ(titles, (QStringList{"Veltrano", "Games", "V32", "License (3-clause BSD)", "libretro API",
                                   "Third-party software"}));
    EXPECT_TRUE(sections[0].body.contains("Website: https://veltrano.example/"));
    EXPECT_TRUE(sections[3].body.contains("Copyright (c)"));
    for (const char* component : {"Qt 6, including Qt WebEngine", "SDL 2", "zlib", "simdjson", "OpenSSL",
                                  "libqrencode", "QtKeychain", "Inter", "Noto", "DejaVu"})
        EXPECT_TRUE(sections[5].body.contains(component)) << component;
}

TEST(Credits, ScrollingStaysBetweenTheTopAndTheEnd) {
    VLTCreditsView page;
    page.resize(1024, 576);
    // Up at the top is clamped to 0, and one Down step at this size moves the page by 140.
    page.handleNav(VLTNavUp);
    EXPECT_EQ(page.scroll(), 0);
    page.handleNav(VLTNavDown);
    EXPECT_EQ(page.scroll(), 140);
    // A huge scroll lands on the end, which lies beyond 1000 for the full page. Down at the end
    // and Left anywhere both leave the position where it is.
    page.scrollBy(1e6);
    const qreal end = page.scroll();
    EXPECT_GT(end, 1000);
    page.handleNav(VLTNavDown);
    EXPECT_EQ(page.scroll(), end);
    page.handleNav(VLTNavLeft);
    EXPECT_EQ(page.scroll(), end);

    // A one-line page fits the height, so there is nothing to scroll and 300 clamps back to 0.
    VLTCreditsView shortPage(QList<VLTCreditsSection>{{"Only", "one line"}});
    shortPage.resize(1024, 576);
    shortPage.scrollBy(300);
    EXPECT_EQ(shortPage.scroll(), 0);
}

TEST(Credits, Golden) {
    QCoreApplication::setApplicationVersion("0.1");
    // The last line names the licence folder, wherever the tree is; the picture shows a fixed one.
    QList<VLTCreditsSection> sections = VLTCredits::sections();
    sections.last().body.replace(QRegularExpression("in /.*/licenses"), "in /usr/share/veltrano/licenses");
    VLTCreditsView page(sections);
    // Scrolling the full page by 1e6 shows its end, by the same clamp that the scrolling test
    // checks.
    EXPECT_TRUE(screens_test::MatchesGolden(screens_test::Render(page), "credits-top"));
    page.scrollBy(1e6);
    EXPECT_TRUE(screens_test::MatchesGolden(screens_test::Render(page), "credits-end"));
    // Without a version the label ends after "version ".
    QCoreApplication::setApplicationVersion("");
    VLTCreditsView unversioned(QList<VLTCreditsSection>{{"Only", "one line"}});
    EXPECT_TRUE(screens_test::MatchesGolden(screens_test::Render(unversioned), "credits-without-version"));
}

} // namespace
