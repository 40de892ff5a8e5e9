// What every sheet drawn inside the window shares (the question, the catalog server setting): it
// is a child of the window, not a window of its own, covering the window below its menu bar (the
// menu stays usable above it), following the window's size, staying above a screen shown later,
// and giving the keyboard back to whatever had it once it closes.
#pragma once

#include <QPointer>
#include <QWidget>

class VLTWindowSheet : public QWidget {
  protected:
    // Covers `window`, which must be the top-level window.
    explicit VLTWindowSheet(QWidget* window);
    // Shows the sheet above the window's content, noting who has the keyboard now.
    void showOverWindow();
    // Closes the sheet (deleted later) and gives the keyboard back.
    void closeSheet();
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Place();

    QPointer<QWidget> Before;
};
