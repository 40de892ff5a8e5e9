// The question asked before a game whose memory card was saved both on this computer and on
// another one (or in another account) since they last met: which save to play. A window-modal
// sheet over the main window, drawn in the screens' style, answered with the keyboard, the mouse
// or a pad (up and down choose, select answers, back cancels). The save not chosen is kept as a
// backup by the caller; cancelling starts nothing and changes nothing.
#pragma once

#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QRectF>
#include <functional>

#include "navigation/navigation.h"

class VLTCardConflictSheet : public QDialog {
  public:
    enum class Answer { ThisComputer, OtherComputer, Cancel };
    struct Setup {
        QString title;        // the game's title
        QDateTime localTime;  // when this computer's card was saved
        QDateTime serverTime; // when the other computer's card was saved; invalid when unknown
        std::function<void(Answer)> answered; // called once, on the main thread
    };
    // The choices, top to bottom.
    static constexpr int ChoiceCount = 3;

    static VLTCardConflictSheet* Open(QWidget* parent, Setup setup);
    // The open sheet, or null.
    static VLTCardConflictSheet* Current();
    ~VLTCardConflictSheet() override;

    // A pad, keyboard or scripted command. Every command is taken, so none reaches the screen
    // behind the sheet.
    bool handleNav(VLTNav nav);
    int choice() const { return choice_; }
    // Where the choices were last drawn, in the sheet's own units.
    const QList<QRectF>& choiceRects() const { return choiceRects_; }

    // The text of a card's time as the sheet shows it ("16 Dec 2026 at 18:42").
    static QString timeText(const QDateTime& when);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void done(int result) override;

  private:
    VLTCardConflictSheet(QWidget* parent, Setup setup);
    void answer(Answer answer);
    int choiceAt(QPointF point) const;

    Setup setup_;
    int choice_ = 0;
    bool answered_ = false;
    QList<QRectF> choiceRects_;
};
