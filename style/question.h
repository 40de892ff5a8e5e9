// A question put to the player in the screens' style, over the window it belongs to: the whole
// window dims, and a panel shows a title, an explanation and two or three answers as pill buttons.
// The safe answer (the one that cancels) has the focus when it opens, so a stray Return, a
// repeating key or a double press of A never takes the other one; Escape, Backspace and B always
// cancel. It answers to the keyboard, the mouse and the six navigation commands of pads and phones
// (left and right, or up and down, move between the answers; select answers; back cancels).
//
// It is a sheet drawn inside the window (VLTWindowSheet): nothing from the window manager (title
// bar, minimise) and it draws in one picture with the screen under it. The window's other input is
// blocked while it is open; `answered` runs once, after which the question deletes itself.
#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <functional>

#include "navigation/navigation.h"
#include "style/window_sheet.h"

class VLTQuestion : public VLTWindowSheet, public VLTScreen {
  public:
    struct Answer {
        QString label;
        bool destructive = false; // drawn in red: it deletes or discards something
    };
    using Answered = std::function<void(int answer)>;

    // Opens the question over `over`'s window (below its menu bar) and gives it the keyboard.
    // `cancel` is the index of the safe answer: focused first, and the answer for Escape and back.
    static VLTQuestion* ask(QWidget* over, const QString& title, const QString& text, QList<Answer> answers,
                            int cancel, Answered answered);

    void handleNav(VLTNav nav) override;
    int focusedAnswer() const { return Focus; }
    const QString& title() const { return Title; }
    const QString& text() const { return Text; }
    const QList<Answer>& answers() const { return Answers; }
    // Where the last frame drew each answer, in widget pixels.
    QRectF answerRect(int answer) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    VLTQuestion(QWidget* window, QString title, QString text, QList<Answer> answers, int cancel,
                Answered answered);
    void Choose(int answer);
    int AnswerAt(QPointF position) const;

    QString Title;
    QString Text;
    QList<Answer> Answers;
    int Cancel;
    int Focus;
    Answered Done;
    bool Finished = false;
    QList<QRectF> Rects; // canvas units
};
