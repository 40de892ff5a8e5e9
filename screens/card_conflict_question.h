// The question asked before a game whose memory card was saved both on this computer and on
// another one (or in another account) since they last met: which save to play. It is a question in
// the screens' style, so it answers to the keyboard, the mouse and pads like every other, and its
// safe answer, Cancel, has the focus first: a stray Return never replaces a card. The save not
// chosen is kept as a backup by the caller; cancelling starts nothing and changes nothing.
#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

class QWidget;
class VLTQuestion;

namespace VLTCardConflictQuestion {

// In the order the answers are shown.
enum class Answer { ThisComputer, OtherComputer, Cancel };

// Asks over `over`'s window about the game `title`. `serverTime` is invalid when the server gave
// none. `answered` runs once, on the main thread.
VLTQuestion* ask(QWidget* over, const QString& title, const QDateTime& localTime, const QDateTime& serverTime,
                 std::function<void(Answer)> answered);

// A card's time as the question shows it ("16 Dec 2026 at 18:42"), in local time.
QString timeText(const QDateTime& when);

} // namespace VLTCardConflictQuestion
