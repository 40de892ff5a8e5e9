// The question asked before a game saved on two computers: its picture over a screen, what it
// says, and which answer each choice gives.
#include <QWidget>

#include "screens/card_conflict_question.h"
#include "style/question.h"
#include "tests/screens/golden.h"

using Answer = VLTCardConflictQuestion::Answer;

namespace {

// Each Ask opens the conflict question over the fixture's window for "Star Catcher". The local
// save is at 16 Dec 2026 18:42, and the server save defaults to 15 Dec 2026 21:07. Every answer
// the question gives is appended to answers, so a test can check that exactly one came.
struct CardConflictQuestion : testing::Test {
    VLTQuestion* Ask(QDateTime serverTime = QDateTime(QDate(2026, 12, 15), QTime(21, 7))) {
        return VLTCardConflictQuestion::ask(&window, "Star Catcher",
                                            QDateTime(QDate(2026, 12, 16), QTime(18, 42)), serverTime,
                                            [this](Answer given) { answers.append(given); });
    }
    QWidget window;
    QList<Answer> answers;
};

TEST_F(CardConflictQuestion, LooksLikeTheScreens) {
    window.resize(1024, 576);
    VLTQuestion* question = Ask();
    EXPECT_TRUE(screens_test::MatchesGolden(screens_test::Render(window), "question-card-conflict"));
    // The streamed text shows the whole question when the check fails.
    EXPECT_TRUE(question->text().contains("16 Dec 2026 at 18:42")) << question->text().toStdString();
    EXPECT_TRUE(question->text().contains("15 Dec 2026 at 21:07")) << question->text().toStdString();
    // Back gives the first question its answer, Cancel as the next test shows, before a second
    // question is asked over the same window.
    question->handleNav(VLTNavBack);
    // A card from a server that gave no time says so, without a made-up time.
    question = Ask(QDateTime());
    EXPECT_TRUE(screens_test::MatchesGolden(screens_test::Render(window), "question-card-conflict-no-time"));
    // An invalid QDateTime must not bring the "another computer on" wording.
    EXPECT_FALSE(question->text().contains("another computer on")) << question->text().toStdString();
    question->handleNav(VLTNavBack);
}

TEST_F(CardConflictQuestion, EachChoiceGivesItsAnswerAndCancelComesFirst) {
    struct Case {
        QList<VLTNav> navs;
        Answer answer;
    };
    // Select alone gives Cancel, so the focus starts on Cancel. One Left reaches OtherComputer and
    // two Ups reach ThisComputer. Back still cancels after moving.
    const Case cases[] = {
        {{VLTNavSelect}, Answer::Cancel},
        {{VLTNavLeft, VLTNavSelect}, Answer::OtherComputer},
        {{VLTNavUp, VLTNavUp, VLTNavSelect}, Answer::ThisComputer},
        {{VLTNavLeft, VLTNavLeft, VLTNavBack}, Answer::Cancel},
    };
    for (const Case& test : cases) {
        // answers belongs to the fixture, so each case clears it before asking.
        answers.clear();
        VLTQuestion* question = Ask();
        for (VLTNav nav : test.navs)
            question->handleNav(nav);
        EXPECT_EQ(answers, QList<Answer>{test.answer});
    }
}

TEST_F(CardConflictQuestion, TimesReadTheSameEverywhere) {
    // The day has no leading zero while hour and minute have two digits, so 5 March at 9:04 reads
    // "5 Mar 2026 at 09:04".
    EXPECT_EQ(VLTCardConflictQuestion::timeText(QDateTime(QDate(2026, 3, 5), QTime(9, 4))),
              "5 Mar 2026 at 09:04");
}

} // namespace
