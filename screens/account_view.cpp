/*
 * Draws the account form on the shared canvas, lays three QLineEdits over the field boxes and
 * routes keys, mouse clicks and pad commands into VLTAccountForm. The form calls back through
 * formChanged whenever its state moves. That call shows or hides the inputs, copies texts and
 * placeholders into them, lays out the field and button rectangles again, moves the inputs and
 * defers focus to the current row. Typing flows the other way, because each input's textEdited
 * writes straight into the form. Rectangles are kept in canvas units and mapped to widget pixels
 * with canvasTransform, so hit tests first convert the pointer with canvasPoint.
 */
#include "screens/account_view.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include "style/question.h"
#include "style/screen_style.h"

using namespace VLTStyle;

namespace {

// The left edge, in canvas units, shared by the logo, the headings, the field boxes and the first
// button.
constexpr qreal Left = 72;

// Both helpers do nothing when VLTApp() is null.
void leave() {
    if (VLTApp() != nullptr) VLTApp()->showCatalog();
}

void chooseServer() {
    if (VLTApp() != nullptr) VLTApp()->showCatalogServer();
}

} // namespace

// The form gets its four callbacks in the order of Events: changed, confirmDelete, leave and
// chooseServer.
VLTAccountView::VLTAccountView(VLTAccountService& service, QWidget* parent)
    : QWidget(parent),
      form(service, {[this] { formChanged(); }, [this] { confirmDelete(); }, leave, chooseServer}) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // The interfaces first: naming the widget already asks for its interface.
    VLTInstallScreenAccessibility();
    setAccessibleName(tr("Account"));
    // There is one input per Field in enum order, so inputs is indexed by Field; all three exist
    // even when the form shows fewer, and formChanged hides the others.
    for (int field = 0; field < 3; ++field) {
        auto* input = new QLineEdit(this);
        input->setFrame(false);
        input->setStyleSheet("QLineEdit { background: transparent; color: rgb(236, 234, 255); }");
        QPalette palette = input->palette();
        palette.setColor(QPalette::PlaceholderText, QColor::fromRgba(SecondaryText));
        input->setPalette(palette);
        if (field == VLTAccountForm::Password) input->setEchoMode(QLineEdit::Password);
        // The view filters each input's events, so focus changes and the keys that leave a line
        // reach the form (see eventFilter).
        input->installEventFilter(this);
        // textEdited fires only on the user's edits, not on setText, so mirroring the form's texts
        // back in formChanged does not feed itself.
        connect(input, &QLineEdit::textEdited, this,
                [this, field](const QString& text) { form.setText(VLTAccountForm::Field(field), text); });
        inputs[field] = input;
    }
    // Applies the form's state now that all three inputs exist.
    formChanged();
}

void VLTAccountView::handleNav(VLTNav nav) {
    form.handleNav(nav);
}

// The buttons sit one 14-unit gap below the last field box. With two fields that gives 198 + 56 *
// 2 + 14 = 324; with no fields they go to 248.
qreal VLTAccountView::buttonsY() const {
    const qsizetype shown = form.fields().size();
    return shown == 0 ? 248 : 198 + 56 * shown + 14;
}

// Field boxes are 460 by 44 canvas units at a 56-unit pitch from y 198. Buttons run left to right
// from Left, 14 apart, each as wide as buttonWidth returns for its label and 120. Rect k matches
// label k of buttons(), the index clickButton takes.
void VLTAccountView::layoutRows() {
    fieldRects.clear();
    for (qsizetype k = 0; k < form.fields().size(); ++k)
        fieldRects.emplace_back(Left, 198 + 56 * k, 460, 44);
    buttonRects.clear();
    qreal x = Left;
    for (const QString& label : form.buttons()) {
        const qreal width = buttonWidth(label, 120);
        buttonRects.emplace_back(x, buttonsY(), width, 44);
        x += width + 14;
    }
}

void VLTAccountView::formChanged() {
    if (inputs[0] == nullptr) return; // the form speaks before the inputs exist
    const QList<VLTAccountForm::Field> shown = form.fields();
    for (int field = 0; field < 3; ++field) {
        const auto which = VLTAccountForm::Field(field);
        inputs[field]->setVisible(shown.contains(which));
        // Hidden inputs are updated too, so they are already right when a later state shows them.
        inputs[field]->setPlaceholderText(form.placeholder(which));
        inputs[field]->setAccessibleName(form.placeholder(which));
        // Nothing typed while a request is in flight changes what was sent.
        inputs[field]->setReadOnly(form.busy());
        // The text is written only when it differs, so an input the player is typing in keeps its
        // cursor and undo history.
        if (inputs[field]->text() != form.text(which)) inputs[field]->setText(form.text(which));
    }
    // layoutRows must come before placeInputs, which reads fieldRects.
    layoutRows();
    placeInputs();
    // Focus moves once the current event is handled, so a key that changed the row does not also
    // reach the newly focused input.
    QTimer::singleShot(0, this, [this] { focusRow(); });
    // When the focus is on a button, screen readers are told which one; accessibleFocus gives -1
    // while busy.
    if (form.onButtonRow()) VLTAccessibleFocus(this, accessibleFocus());
    update();
}

namespace {
// These keys name the non-button parts and are kept apart from the button indices, which start at
// 0.
constexpr int Heading = 100, Message = 101;
}

// The order is the heading, then one key per laid-out button, then the message, which is present
// only while it has text.
QList<int> VLTAccountView::accessibleParts() const {
    QList<int> parts{Heading};
    for (int k = 0; k < int(buttonRects.size()); ++k)
        parts.append(k);
    if (!form.message().isEmpty()) parts.append(Message);
    return parts;
}

// Gives the focused button's index only on the button row with no request in flight; -1 means that
// no button has focus.
int VLTAccountView::accessibleFocus() const {
    return form.onButtonRow() && !form.busy() ? form.focus() : -1;
}

// The key is Heading, Message or a button index. Any other key, or an index past the labels or the
// laid-out rects, yields NoRole.
VLTAccessiblePart VLTAccountView::accessiblePart(int key) const {
    const QTransform toWidget = canvasTransform(size());
    if (key == Heading) {
        const std::optional<QJsonObject> profile = form.profile();
        return {.role = QAccessible::StaticText,
                .name = profile           ? tr("Signed in as %1").arg(profile->value("name").toString())
                        : form.creating() ? tr("Create your Veltrano account")
                                          : tr("Sign in to Veltrano"),
                .description = profile ? profile->value("email").toString() : QString()};
    }
    if (key == Message) return {.role = QAccessible::StaticText, .name = form.message()};
    const QStringList labels = form.buttons();
    if (key < 0 || key >= labels.size() || key >= int(buttonRects.size()))
        return {.role = QAccessible::NoRole};
    // The rect is mapped from canvas units to widget pixels. press casts away const because
    // accessiblePart is const while clickButton changes the form.
    return {.role = QAccessible::PushButton,
            .name = labels[key],
            .rect = toWidget.mapRect(buttonRects[size_t(key)]),
            .focused = accessibleFocus() == key,
            .shown = !form.busy(),
            .press = [this, key] { const_cast<VLTAccountForm&>(form).clickButton(key); }};
}

// The font scales with the smaller of the width and height ratios to the canvas; at half size, for
// example, 16 becomes 8. Each input is inset 16 canvas units on both sides of its box and centred
// vertically, one font line plus 4 pixels tall.
void VLTAccountView::placeInputs() {
    const QTransform transform = canvasTransform(size());
    const qreal scale = std::min(width() / CanvasWidth, height() / CanvasHeight);
    const QFont inputFont = VLTStyle::font(16 * scale);
    const QList<VLTAccountForm::Field> shown = form.fields();
    for (qsizetype k = 0; k < shown.size(); ++k) {
        // shown[k] maps row k to its Field, so a hidden field's input keeps whatever geometry it
        // last had.
        QLineEdit* input = inputs[shown[k]];
        input->setFont(inputFont);
        const QRectF box = transform.mapRect(fieldRects[k].adjusted(16, 0, -16, 0));
        const qreal height = QFontMetricsF(inputFont).height() + 4;
        input->setGeometry(QRectF(box.left(), box.center().y() - height / 2, box.width(), height).toRect());
    }
}

// Rows below the field count take the matching input's keyboard focus. The button row gives focus
// back to the view itself, so keys reach keyPressEvent.
void VLTAccountView::focusRow() {
    const QList<VLTAccountForm::Field> shown = form.fields();
    if (form.row() < shown.size())
        inputs[shown[form.row()]]->setFocus();
    else
        setFocus();
    update();
}

void VLTAccountView::confirmDelete() {
    // "Cancel" is the safe answer: it has the focus, so Return or A never deletes by accident.
    VLTQuestion::ask(this, tr("Delete your account?"),
                     tr("This deletes your Veltrano account, the ratings you gave and the reports you sent. "
                        "It can't be undone. Your games and high scores stay on this computer."),
                     {{tr("Cancel")}, {tr("Delete account"), true}}, 0, [view = QPointer(this)](int answer) {
                         // The QPointer covers a view destroyed before the answer comes; only
                         // answer 1, "Delete account", reaches the form.
                         if (view && answer == 1) view->form.deleteConfirmed();
                     });
}

// Converts a widget-space point to canvas units and returns the index of the button under it, or
// -1.
int VLTAccountView::buttonAt(QPointF viewPoint) const {
    const QPointF point = canvasPoint(size(), viewPoint);
    for (size_t k = 0; k < buttonRects.size(); ++k)
        if (buttonRects[k].contains(point)) return static_cast<int>(k);
    return -1;
}

// Only the inputs need moving on resize, because the rects are in canvas units and paintEvent
// rescales them.
void VLTAccountView::resizeEvent(QResizeEvent*) {
    placeInputs();
}

void VLTAccountView::focusInEvent(QFocusEvent* event) {
    // Back from a sheet over the screen (the catalog server's), which may have signed the player out.
    form.followAccount();
    QWidget::focusInEvent(event);
}

// Showing the screen again puts keyboard focus back on the current row.
void VLTAccountView::showEvent(QShowEvent*) {
    focusRow();
}

// Keys with a navigation meaning go to the form; all others get QWidget's default handling.
void VLTAccountView::keyPressEvent(QKeyEvent* event) {
    VLTNav nav;
    if (VLTNavForKey(*event, nav))
        handleNav(nav);
    else
        QWidget::keyPressEvent(event);
}

bool VLTAccountView::eventFilter(QObject* watched, QEvent* event) {
    // A click straight into a text input makes its row the current one.
    if (event->type() == QEvent::FocusIn) {
        for (int field = 0; field < 3; ++field) {
            // The row is the field's position in fields(), which can differ from its enum index,
            // and -1 skips a hidden field. The row check keeps focusRow's own setFocus from
            // calling clickField again.
            const qsizetype row = form.fields().indexOf(VLTAccountForm::Field(field));
            if (watched == inputs[field] && row >= 0 && row != form.row())
                form.clickField(static_cast<int>(row));
        }
    }
    // Events other than key presses pass on to the default filter.
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    // Inside a text input only the keys that leave the line navigate; the rest edit the text.
    const auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Backtab: handleNav(VLTNavUp); return true;
    case Qt::Key_Down:
    case Qt::Key_Tab: handleNav(VLTNavDown); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: handleNav(VLTNavSelect); return true;
    case Qt::Key_Escape: handleNav(VLTNavBack); return true;
    // Returning false lets the input take the key, so letters, Backspace, and the left and right
    // arrows edit the text.
    default: return false;
    }
}

// Hovering only moves the form's button focus; leaving the buttons does not clear it.
void VLTAccountView::mouseMoveEvent(QMouseEvent* event) {
    const int button = buttonAt(event->position());
    if (button >= 0) form.hoverButton(button);
}

void VLTAccountView::mousePressEvent(QMouseEvent* event) {
    // Clicks are ignored while a request is in flight. A press inside an input's own area goes to
    // that input and reaches the form through eventFilter's FocusIn instead.
    if (form.busy()) return;
    const QPointF point = canvasPoint(size(), event->position());
    for (size_t k = 0; k < fieldRects.size(); ++k)
        if (fieldRects[k].contains(point)) return form.clickField(static_cast<int>(k));
    const int button = buttonAt(event->position());
    if (button >= 0) form.clickButton(button);
}

// Everything after the background is drawn in canvas units through the canvas transform.
void VLTAccountView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawBackground(painter, size());
    painter.setTransform(canvasTransform(size()));
    painter.setRenderHint(QPainter::Antialiasing);
    drawLogo(painter, {Left, 40}, 40);
    drawText(painter, {Left, 86}, tr("Account"), VLTStyle::font(13), QColor::fromRgb(SecondaryText));

    const QFont heading = VLTStyle::font(13, QFont::Bold, 1.5);
    // When signed in, the heading shows the name (or the nickname when the name is empty) and the
    // email; otherwise it shows the create or sign-in heading and its blurb.
    if (const std::optional<QJsonObject> profile = form.profile()) {
        drawText(painter, {Left, 142}, tr("SIGNED IN AS"), heading, QColor::fromRgb(Accent));
        QString name = profile->value("name").toString();
        if (name.isEmpty()) name = profile->value("nickname").toString();
        drawText(painter, {Left, 168}, name, VLTStyle::font(16, QFont::Medium), QColor::fromRgb(MainText));
        drawText(painter, {Left, 208}, profile->value("email").toString(), VLTStyle::font(16),
                 QColor::fromRgb(SecondaryText));
    } else {
        drawText(painter, {Left, 142},
                 form.creating() ? tr("CREATE YOUR VELTRANO ACCOUNT") : tr("SIGN IN TO VELTRANO"), heading,
                 QColor::fromRgb(Accent));
        drawText(painter, {Left, 168},
                 form.creating() ? tr("An account is optional: every game plays without one.")
                                 : tr("An account is optional: every game plays without one. It lets you "
                                      "rate games and send reports."),
                 VLTStyle::font(15), QColor::fromRgb(SecondaryText));
    }
    for (size_t k = 0; k < fieldRects.size(); ++k) {
        // The current field box is outlined and lit only while no request is in flight, the same
        // rule accessibleFocus applies to buttons.
        const bool current = form.row() == static_cast<int>(k) && !form.busy();
        painter.setPen(current ? QPen(Qt::white, 2) : Qt::NoPen);
        painter.setBrush(QColor::fromRgb(current ? ButtonFocused : Button));
        painter.drawRoundedRect(fieldRects[k], 12, 12);
    }
    const QStringList labels = form.buttons();
    // The focus ring shows only on the button row and only when not busy.
    for (size_t k = 0; k < buttonRects.size(); ++k)
        drawButton(painter, buttonRects[k], labels[static_cast<qsizetype>(k)], k == 0,
                   form.onButtonRow() && !form.busy() && form.focus() == static_cast<int>(k));
    // At most two and a half lines: two whole lines.
    drawWrapped(painter, {Left, buttonsY() + 60}, 880, 2, form.message(), VLTStyle::font(14),
                QColor::fromRgb(form.messageColor()));
    // The key help sits at a fixed canvas height, whatever number of fields is shown.
    drawText(painter, {Left, 536}, tr("▲ ▼ ◀ ▶  choose     return / A  select     esc / B  return"),
             VLTStyle::font(12), QColor::fromRgb(SecondaryText));
}
