// The account screen: sign in, create an account, ask for a password reset, sign out or delete
// the account. The form's rules live in VLTAccountForm; this view draws it on the canvas, lays
// real text inputs over the field boxes and turns keys, the mouse and pad commands into the form's
// operations.
#pragma once

#include <QCoreApplication>
#include <QRectF>
#include <QWidget>
#include <array>
#include <vector>

#include "navigation/navigation.h"
#include "screens/account_form.h"
#include "screens/screen_accessible.h"

class QLineEdit;

class VLTAccountView : public QWidget, public VLTScreen, public VLTAccessibleScreen {
    Q_DECLARE_TR_FUNCTIONS(VLTAccountView)

  public:
    explicit VLTAccountView(VLTAccountService& service, QWidget* parent = nullptr);

    void handleNav(VLTNav nav) override;
    const VLTAccountForm& state() const { return form; }
    QLineEdit* input(VLTAccountForm::Field field) const { return inputs[field]; }

    // For screen readers: the heading, the buttons and the message (the text inputs are widgets).
    QList<int> accessibleParts() const override;
    VLTAccessiblePart accessiblePart(int key) const override;
    int accessibleFocus() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void formChanged();
    void layoutRows();
    void placeInputs();
    void focusRow();
    void confirmDelete();
    int buttonAt(QPointF viewPoint) const;
    qreal buttonsY() const;

    // Before the form, which reports its first state while it is being made.
    std::array<QLineEdit*, 3> inputs{};
    VLTAccountForm form;
    std::vector<QRectF> fieldRects;
    std::vector<QRectF> buttonRects;
};
