// The "Catalog server" setting, a sheet in the screens' style over the window (opened from the
// Veltrano menu): which hub the catalog comes from, a field for a community's hub, and a way back
// to the built-in one on this computer. A typed address is checked before it is kept: it must be
// an http(s) address whose catalog answers as a catalog. Like the question sheet it is a child of
// the window that dims it, and it answers to the keyboard, the mouse and the pads' commands (up
// and down between the field and the buttons, left and right between the buttons).
#pragma once

#include <QCoreApplication>
#include <QList>
#include <QNetworkAccessManager>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <functional>

#include "navigation/navigation.h"
#include "style/window_sheet.h"

class QLineEdit;

class VLTServerSheet : public VLTWindowSheet, public VLTScreen {
    Q_DECLARE_TR_FUNCTIONS(VLTServerSheet)

  public:
    struct Current {
        QString root;             // the chosen hub's root address, "" for the built-in server
        bool environment = false; // VELTRANO_BASE names the server for this run
    };
    // Switches to the hub at `root` ("" for the built-in one): nothing, or why it could not.
    using Use = std::function<std::optional<QString>(const QString& root)>;
    enum Button { UseTyped, UseBuiltIn, Cancel };

    static VLTServerSheet* open(QWidget* window, Current current, Use use);

    void handleNav(VLTNav nav) override;
    void press(Button button);
    QLineEdit* field() const { return Field; }
    const QString& message() const { return Message; }
    bool busy() const { return Busy; }
    // Where the last frame drew each button, in widget pixels.
    QRectF buttonRect(Button button) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    VLTServerSheet(QWidget* window, Current current, Use use);
    void FocusRow();
    void Check(const QString& root);
    void Switch(const QString& root);
    void Say(const QString& text, QRgb color);
    void Close();

    Current Now;
    Use UseServer;
    QLineEdit* Field;
    int Row = 0;   // 0 the field, 1 the buttons
    int Focus = 0; // the focused button
    bool Busy = false;
    QString Message;
    QRgb MessageColor = 0;
    QRectF FieldRect;
    QList<QRectF> Rects; // canvas units
    QNetworkAccessManager Network;
};
