/*
 * Builds the save-conflict question from translated strings and hands it to VLTQuestion, then maps
 * the chosen answer index back to Answer. The answers are listed in the order of the Answer enum:
 * index 0 is this computer, 1 is the other computer and 2 is Cancel, which is also the preset
 * focus. Dates are formatted by the current QLocale.
 */
#include "screens/card_conflict_question.h"

#include <QCoreApplication>
#include <QLocale>

#include "style/question.h"

namespace VLTCardConflictQuestion {

namespace {

QString Tr(const char* text) {
    return QCoreApplication::translate("VLTCardConflictQuestion", text);
}

} // namespace

// In the language the texts are shown in (English dates when no translation is loaded).
QString timeText(const QDateTime& when) {
    const QDateTime local = when.toLocalTime();
    return Tr("%1 at %2").arg(QLocale().toString(local, "d MMM yyyy"), QLocale().toString(local, "HH:mm"));
}

VLTQuestion* ask(QWidget* over, const QString& title, const QDateTime& localTime, const QDateTime& serverTime,
                 std::function<void(Answer)> answered) {
    // Without a server time, the second date is left out instead of showing an invalid date.
    const QString saved =
        serverTime.isValid()
            ? Tr("Saved on this computer on %1, and on another computer on %2.")
                  .arg(timeText(localTime), timeText(serverTime))
            : Tr("Saved on this computer on %1, and on another computer.").arg(timeText(localTime));
    const QString text = saved + ' ' +
                         Tr("The save you do not play is kept as a backup: Restore save in the game's "
                            "details brings it back.");
    // The enum's order is what makes the static_cast from the answer index valid.
    return VLTQuestion::ask(
        over, Tr("Which save of %1?").arg(title), text,
        {{Tr("Play this computer's save")}, {Tr("Play the other computer's save")}, {Tr("Cancel")}},
        int(Answer::Cancel),
        [answered = std::move(answered)](int answer) { answered(static_cast<Answer>(answer)); });
}

} // namespace VLTCardConflictQuestion
