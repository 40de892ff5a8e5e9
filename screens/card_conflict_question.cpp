#include "screens/card_conflict_question.h"

#include <QLocale>

#include "style/question.h"

namespace VLTCardConflictQuestion {

QString timeText(const QDateTime& when) {
    const QDateTime local = when.toLocalTime();
    return QLocale::c().toString(local, "d MMM yyyy") + " at " + QLocale::c().toString(local, "HH:mm");
}

VLTQuestion* ask(QWidget* over, const QString& title, const QDateTime& localTime, const QDateTime& serverTime,
                 std::function<void(Answer)> answered) {
    const QString other = serverTime.isValid() ? "on another computer on " + timeText(serverTime)
                                               : QString("on another computer");
    const QString text = "Saved on this computer on " + timeText(localTime) + ", and " + other +
                         ". The save you do not play is kept as a backup: Restore save in the game's details "
                         "brings it back.";
    return VLTQuestion::ask(
        over, "Which save of " + title + "?", text,
        {{"Play this computer's save"}, {"Play the other computer's save"}, {"Cancel"}}, int(Answer::Cancel),
        [answered = std::move(answered)](int answer) { answered(static_cast<Answer>(answer)); });
}

} // namespace VLTCardConflictQuestion
