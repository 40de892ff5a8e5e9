// The read-only sheet that shows a game's page from the website over the main window: a warning
// banner (what this is, the page address, a Close button) above an embedded web view. Shown by
// VLTSocial::showPage, driven by the pad through VLTSocial::webSheetNav; at most one at a time.
#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>

class QLabel;
class QMainWindow;
class QWebEngineView;
class VLTWebPage;

class VLTWebSheet : public QObject {
    Q_OBJECT
  public:
    VLTWebSheet(const QString& address, QMainWindow* window);
    ~VLTWebSheet() override;

    // The one shown sheet, or null.
    static VLTWebSheet* current();

    QDialog* sheet() const { return sheet_.data(); }
    QLabel* address() const { return address_; }
    QWebEngineView* web() const { return web_; }
    bool loaded() const;

    // Ends the sheet: stops loading, gives the keyboard back to the screen underneath.
    void close();
    // Scrolls the page by 40 % of its visible height, smoothly, up or down.
    void scroll(bool up);

  private:
    void ended();

    QPointer<QMainWindow> window_;
    // The sheet belongs to the main window, which may go first (when the application quits).
    QPointer<QDialog> sheet_;
    QLabel* address_;
    QWebEngineView* web_;
    VLTWebPage* page_;
};
