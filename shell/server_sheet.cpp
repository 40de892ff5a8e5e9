/*
 * Shows a sheet over the window for choosing the catalog server: a text field as row 0, and three
 * buttons as row 1 (use the typed server, use the built-in one, cancel). Keys, the field's key
 * filter and the mouse all lead to handleNav and press. A typed address is first checked with
 * ServerRootOf; Check then fetches the catalog, and only a 200 reply that parses leads to Switch,
 * which hands the root to the Use callback. paintEvent places the real line edit over the drawn
 * box and records the button rectangles the mouse handlers test against.
 */
#include "shell/server_sheet.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QNetworkReply>
#include <QPainter>
#include <algorithm>

#include "catalog/game.h"
#include "catalog/reply_limit.h"
#include "config/configuration.h"
#include "shell/catalog_server.h"
#include "style/screen_style.h"

using namespace VLTStyle;

namespace {

constexpr qreal PanelWidth = 600;
constexpr qreal Padding = 32;
// 600 - 2 * 32 = 536 canvas units of content width.
constexpr qreal Inner = PanelWidth - 2 * Padding;
constexpr qreal FieldHeight = 44;
constexpr qreal ButtonHeight = 44;
constexpr qreal ButtonGap = 14;
// Transfer timeout for the catalog check: 15 seconds.
constexpr int CheckMilliseconds = 15'000;

} // namespace

VLTServerSheet* VLTServerSheet::open(QWidget* window, Current current, Use use) {
    // Parented to the top-level window, so the sheet covers the whole window.
    auto* sheet = new VLTServerSheet(window->window(), std::move(current), std::move(use));
    sheet->showOverWindow();
    sheet->FocusRow();
    return sheet;
}

VLTServerSheet::VLTServerSheet(QWidget* window, Current current, Use use)
    : VLTWindowSheet(window), Now(std::move(current)), UseServer(std::move(use)), Field(new QLineEdit(this)) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAccessibleName(tr("Catalog server"));
    Field->setFrame(false);
    Field->setPlaceholderText(QStringLiteral("https://hub.example.org/"));
    // Transparent, so the box drawn in paintEvent shows through the field.
    Field->setStyleSheet("QLineEdit { background: transparent; color: rgb(236, 234, 255); }");
    Field->setAccessibleName(tr("Address of the catalog server"));
    Field->setText(Now.root);
    Field->installEventFilter(this);
    // Return in the field acts like Select on row 0.
    connect(Field, &QLineEdit::returnPressed, this, [this] { press(UseTyped); });
}

bool VLTServerSheet::eventFilter(QObject* watched, QEvent* event) {
    // In the field, the keys that move between rows and cancel are the sheet's.
    if (watched == Field && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // The comma operator handles the key and returns true, so Down, Tab and Escape never reach
        // the line edit.
        if (key == Qt::Key_Down || key == Qt::Key_Tab) return handleNav(VLTNavDown), true;
        if (key == Qt::Key_Escape) return handleNav(VLTNavBack), true;
    }
    return VLTWindowSheet::eventFilter(watched, event);
}

void VLTServerSheet::FocusRow() {
    // Row 0 puts focus in the line edit. Row 1 puts it on the sheet, so keyPressEvent receives the
    // keys.
    if (Row == 0)
        Field->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
    update();
}

void VLTServerSheet::handleNav(VLTNav nav) {
    switch (nav) {
    case VLTNavUp: Row = 0; break;
    case VLTNavDown: Row = 1; break;
    // Left and Right only move between buttons, clamped between the first one and Cancel.
    case VLTNavLeft: Focus = Row == 1 ? std::max(0, Focus - 1) : Focus; break;
    case VLTNavRight: Focus = Row == 1 ? std::min(int(Cancel), Focus + 1) : Focus; break;
    // Returns before FocusRow, since press may close the sheet.
    case VLTNavSelect: return press(Row == 0 ? UseTyped : Button(Focus));
    case VLTNavBack: return press(Cancel);
    }
    FocusRow();
}

void VLTServerSheet::keyPressEvent(QKeyEvent* event) {
    // Every key stops here: nothing typed reaches the screen under the sheet.
    VLTNav nav;
    if (VLTNavForKey(*event, nav)) handleNav(nav);
}

void VLTServerSheet::press(Button button) {
    // Cancel still works during a check; the other buttons wait until it ends.
    if (button == Cancel) return Close();
    if (Busy) return;
    // The built-in server needs no check and is passed as an empty root.
    if (button == UseBuiltIn) return Switch(QString());
    QString error;
    if (const std::optional<QString> root = veltrano::shell::ServerRootOf(Field->text(), &error))
        return Check(*root);
    // An invalid address puts focus back in the field and shows ServerRootOf's error in red.
    Row = 0;
    FocusRow();
    Say(error, Red);
}

void VLTServerSheet::Check(const QString& root) {
    Busy = true;
    // Read-only while the check runs, so the address being checked cannot change under it.
    Field->setReadOnly(true);
    Say(tr("Looking for the catalog at %1…").arg(root), SecondaryText);
    QNetworkRequest request(QUrl(root + "veltrano/catalog.json"));
    // Always goes to the network, so a cached reply cannot pass the check.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(CheckMilliseconds);
    QNetworkReply* reply = Network.get(request);
    VLTReadLimit::Apply(reply, VLTReadLimit::Catalog);
    connect(reply, &QNetworkReply::finished, this, [this, reply, root] {
        reply->deleteLater();
        Busy = false;
        Field->setReadOnly(false);
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // An error with status 0 means no HTTP answer at all. An HTTP error status falls through
        // to the next test and reports that the server answered.
        if (reply->error() != QNetworkReply::NoError && status == 0)
            return Say(tr("No catalog server answered at %1: %2").arg(root, reply->errorString()), Red);
        // The parsed catalog is only used as a test here; the root is what gets passed on.
        if (status != 200 || !VLTGame::parse(VLTReadLimit::Body(reply), root + "veltrano/"))
            return Say(tr("%1 answered, but not with a Veltrano catalog.").arg(root), Red);
        Switch(root);
    });
}

void VLTServerSheet::Switch(const QString& root) {
    // UseServer returns error text to show, and then the sheet stays open; with no error, the
    // sheet closes.
    if (const std::optional<QString> error = UseServer(root)) return Say(*error, Red);
    Close();
}

void VLTServerSheet::Say(const QString& text, QRgb color) {
    Message = text;
    MessageColor = color;
    update();
}

void VLTServerSheet::Close() {
    // Disconnects running checks, so their finished handler never runs on a closed sheet.
    for (QNetworkReply* reply : Network.findChildren<QNetworkReply*>())
        reply->disconnect(this);
    closeSheet();
}

QRectF VLTServerSheet::buttonRect(Button button) const {
    // Rects stays empty until the first paint, so the mouse finds no buttons before then.
    if (button < 0 || button >= Rects.size()) return {};
    return canvasTransform(size()).mapRect(Rects[button]);
}

void VLTServerSheet::mouseMoveEvent(QMouseEvent* event) {
    for (int k = 0; k < Rects.size(); ++k)
        if (buttonRect(Button(k)).contains(event->position()) && (Row != 1 || Focus != k)) {
            Row = 1;
            Focus = k;
            FocusRow();
        }
}

void VLTServerSheet::mousePressEvent(QMouseEvent* event) {
    for (int k = 0; k < Rects.size(); ++k)
        if (event->button() == Qt::LeftButton && buttonRect(Button(k)).contains(event->position()))
            return press(Button(k));
}

void VLTServerSheet::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 150));
    const QTransform transform = canvasTransform(size());
    painter.setTransform(transform);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    const QString title = tr("Catalog server");
    const QString text =
        tr("Veltrano shows the games of one catalog server: the built-in one on this computer "
           "with the demo games, or a community's hub. Accounts belong to their server, so "
           "choosing another one signs you out.");
    const QString now =
        Now.environment
            ? tr("Now: %1, named by VELTRANO_BASE for this run").arg(VLTConfig().base.value_or(""))
        : Now.root.isEmpty() ? tr("Now: the demo catalog on this computer")
                             : tr("Now: %1").arg(Now.root);
    const QFont titleFont = VLTStyle::font(20, QFont::Bold), textFont = VLTStyle::font(15),
                messageFont = VLTStyle::font(14);
    const qreal textHeight = wrappedHeight(Inner, 4, text, textFont, 1.2);
    const qreal nowHeight = wrappedHeight(Inner, 2, now, textFont);
    const qreal messageRoom = 2 * QFontMetricsF(messageFont).height();
    // The fixed parts add up to 252 canvas units; the wrapped text, the current server line and
    // two message lines come on top.
    const qreal height = Padding + 28 + 12 + textHeight + 14 + nowHeight + 16 + FieldHeight + 12 +
                         messageRoom + 18 + ButtonHeight + Padding;
    // Centred on the fixed canvas; canvasTransform maps it to the widget.
    const QRectF panel((CanvasWidth - PanelWidth) / 2, (CanvasHeight - height) / 2, PanelWidth, height);
    painter.setPen(QPen(QColor::fromRgb(DimStar), 1));
    painter.setBrush(QColor::fromRgb(VLTStyle::Panel));
    painter.drawRoundedRect(panel, 16, 16);

    qreal y = panel.top() + Padding;
    drawText(painter, QPointF(panel.left() + Padding, y), title, titleFont, QColor::fromRgb(MainText));
    y += 28 + 12;
    y += drawWrapped(painter, QPointF(panel.left() + Padding, y), Inner, 4, text, textFont,
                     QColor::fromRgb(SecondaryText), 1.2) +
         14;
    y += drawWrapped(painter, QPointF(panel.left() + Padding, y), Inner, 2, now, textFont,
                     QColor::fromRgb(Accent)) +
         16;

    // The field: a box like the account screen's, outlined while it is the current row.
    FieldRect = QRectF(panel.left() + Padding, y, Inner, FieldHeight);
    // While a check runs, the field is drawn without its focus outline.
    const bool fieldFocused = Row == 0 && !Busy;
    painter.setPen(fieldFocused ? QPen(Qt::white, 2) : Qt::NoPen);
    painter.setBrush(QColor::fromRgb(fieldFocused ? ButtonFocused : VLTStyle::Button));
    painter.drawRoundedRect(FieldRect, 12, 12);
    const qreal scale = transform.m11();
    // Placed again on each paint, inset 16 units and mapped to widget pixels, so it follows every
    // resize.
    Field->setGeometry(transform.mapRect(FieldRect.adjusted(16, 0, -16, 0)).toAlignedRect());
    QFont fieldFont = VLTStyle::font(16);
    // The font grows with the canvas scale: at scale 1.5 it is 24 pixels, and never below 1.
    fieldFont.setPixelSize(std::max(1, int(std::lround(16 * scale))));
    Field->setFont(fieldFont);
    y += FieldHeight + 12;

    if (!Message.isEmpty())
        drawWrapped(painter, QPointF(panel.left() + Padding, y), Inner, 2, Message, messageFont,
                    QColor::fromRgb(MessageColor));

    // The buttons right-aligned on the last row, the main one first.
    const QString labels[] = {tr("Use this server"), tr("Use the built-in server"), tr("Cancel")};
    QList<QRectF> rects(3);
    qreal right = panel.right() - Padding;
    const qreal buttonsY = panel.bottom() - Padding - ButtonHeight;
    // Laid out right to left from the panel's right edge, so Cancel ends up rightmost and the main
    // button leftmost.
    for (int k = 2; k >= 0; --k) {
        const qreal width = buttonWidth(labels[k], 110);
        rects[k] = QRectF(right - width, buttonsY, width, ButtonHeight);
        right -= width + ButtonGap;
    }
    for (int k = 0; k < 3; ++k)
        drawButton(painter, rects[k], labels[k], k == UseTyped, Row == 1 && Focus == k && !Busy);
    // Kept in canvas units for buttonRect and the mouse handlers.
    Rects = rects;
}
