// The question asked before a game saved on two computers: its picture, and its answers from the
// keyboard, the mouse and pad commands.
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <optional>

#include "screens/card_conflict_sheet.h"
#include "tests/screens/golden.h"

using Answer = VLTCardConflictSheet::Answer;

namespace {

// Open shows the sheet over window with designated initializers. The title is "Star Catcher", the
// local time is 16 Dec 2026 18:42, and the server time defaults to 15 Dec 2026 21:07. The answered
// callback appends to answers, so each case can check for one answer.
struct SheetTest : testing::Test {
    VLTCardConflictSheet* Open(QDateTime serverTime = QDateTime(QDate(2026, 12, 15), QTime(21, 7))) {
        return VLTCardConflictSheet::Open(&window,
                                          {.title = "Star Catcher",
                                           .localTime = QDateTime(QDate(2026, 12, 16), QTime(18, 42)),
                                           .serverTime = serverTime,
                                           .answered = [this](Answer given) { answers.append(given); }});
    }
    QWidget window;
    QList<Answer> answers;
};

TEST_F(SheetTest, LooksLikeTheScreens) {
    VLTCardConflictSheet* sheet = Open();
    // The sheet is rendered at its own size, not the window's.
    EXPECT_TRUE(
        screens_test::MatchesGolden(screens_test::Render(*sheet, sheet->size()), "sheet-card-conflict"));
    // Two Downs reach the third choice, Cancel in the cases below, so its focused picture is
    // checked too.
    sheet->handleNav(VLTNavDown);
    sheet->handleNav(VLTNavDown);
    EXPECT_TRUE(screens_test::MatchesGolden(screens_test::Render(*sheet, sheet->size()),
                                            "sheet-card-conflict-cancel"));
    // Back answers this sheet before the no-time sheet opens over the same window.
    sheet->handleNav(VLTNavBack);
    // A card from a server that gave no time says so, without a made-up time.
    sheet = Open(QDateTime());
    EXPECT_TRUE(screens_test::MatchesGolden(screens_test::Render(*sheet, sheet->size()),
                                            "sheet-card-conflict-no-time"));
    sheet->handleNav(VLTNavBack);
}

TEST_F(SheetTest, PadCommandsChooseAndBackCancels) {
    struct Case {
        QList<VLTNav> navs;
        Answer answer;
    };
    // Here the first choice, ThisComputer, is focused at open. Down goes to OtherComputer, then
    // Cancel, and stops at the last one, so three Downs still reach Cancel. Up stops at the first
    // choice, and Left and Right change nothing.
    const Case cases[] = {
        {{VLTNavSelect}, Answer::ThisComputer},
        {{VLTNavDown, VLTNavSelect}, Answer::OtherComputer},
        {{VLTNavDown, VLTNavDown, VLTNavDown, VLTNavSelect}, Answer::Cancel},
        {{VLTNavDown, VLTNavUp, VLTNavUp, VLTNavSelect}, Answer::ThisComputer},
        {{VLTNavDown, VLTNavBack}, Answer::Cancel},
        {{VLTNavLeft, VLTNavRight, VLTNavSelect}, Answer::ThisComputer},
    };
    for (const Case& test : cases) {
        answers.clear();
        VLTCardConflictSheet* sheet = Open();
        // Current() is the open sheet until it answers, then nullptr.
        ASSERT_EQ(VLTCardConflictSheet::Current(), sheet);
        for (VLTNav nav : test.navs)
            EXPECT_TRUE(sheet->handleNav(nav));
        EXPECT_EQ(answers, QList<Answer>{test.answer});
        EXPECT_EQ(VLTCardConflictSheet::Current(), nullptr);
        // Commands after the answer change nothing.
        sheet->handleNav(VLTNavSelect);
        // A Select after the answer must leave the single answer alone.
        EXPECT_EQ(answers.size(), 1);
    }
}

TEST_F(SheetTest, KeysAndMouse) {
    VLTCardConflictSheet* sheet = Open();
    // Key_Down moves the choice as VLTNavDown does, and Escape cancels.
    QTest::keyClick(sheet, Qt::Key_Down);
    EXPECT_EQ(sheet->choice(), 1);
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_EQ(answers, QList<Answer>{Answer::Cancel});

    answers.clear();
    sheet = Open();
    QTest::keyClick(sheet, Qt::Key_Down);
    QTest::keyClick(sheet, Qt::Key_Return);
    EXPECT_EQ(answers, QList<Answer>{Answer::OtherComputer});

    answers.clear();
    sheet = Open();
    // Moving the mouse over the second choice's rectangle focuses it without answering. A click on
    // the first then answers ThisComputer whatever was hovered.
    const QPoint overOther = sheet->choiceRects()[1].center().toPoint();
    QMouseEvent move(QEvent::MouseMove, overOther, sheet->mapToGlobal(overOther), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(sheet, &move);
    EXPECT_EQ(sheet->choice(), 1);
    QTest::mouseClick(sheet, Qt::LeftButton, Qt::NoModifier, sheet->choiceRects()[0].center().toPoint());
    EXPECT_EQ(answers, QList<Answer>{Answer::ThisComputer});

    // Closed by the window system: cancelled.
    answers.clear();
    sheet = Open();
    // Closing the sheet with no choice made still gives exactly one answer, Cancel.
    sheet->close();
    EXPECT_EQ(answers, QList<Answer>{Answer::Cancel});
}

TEST_F(SheetTest, TimesReadTheSameEverywhere) {
    // The sheet formats times in the same way as the question.
    EXPECT_EQ(VLTCardConflictSheet::timeText(QDateTime(QDate(2026, 3, 5), QTime(9, 4))),
              "5 Mar 2026 at 09:04");
}

} // namespace
