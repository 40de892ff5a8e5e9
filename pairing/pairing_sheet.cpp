/*
 * Builds the pairing dialog from two full-size layers of buttons over a background the dialog
 * paints itself. When an address is given, an intro layer with the Wi-Fi picture shows first, and
 * the pair layer stays hidden until proceed() deletes the intro. Whether intro_ is null decides
 * what paintEvent draws, what handleNav does with select, and what showsIntro reports. A
 * quarter-second timer calls tick(), which rereads the registry into status_, shows a Disconnect
 * button only for ports a phone holds, and repaints. The constructor sets a file-level pointer,
 * and done() or the destructor clears it only if it still names this sheet.
 */
#include "pairing/pairing_sheet.h"

#include <QMainWindow>
#include <QPainter>
#include <QPushButton>

#include "pairing/pairing_texts.h"
#include "platform/qr_code.h"
#include "style/screen_style.h"
#include "style/sheet_style.h"

namespace {

// The sheet is laid out in fixed units, as its picture and QR code are.
constexpr int Width = 640;
constexpr int Height = 470;
constexpr int CodeSide = 240;

const QColor Background(0x17, 0x15, 0x2B);
const QColor Bright(0xEC, 0xEA, 0xFF);
const QColor Muted(0x8F, 0x8C, 0xB3);
const QColor Connected(0x59, 0xD3, 0xA8);

// Each new sheet sets this, so a second sheet would replace the first here; only the sheet it
// names clears it.
VLTPairSheet* CurrentSheet = nullptr;

// Buttons take their look from dynamic properties: primary for a step's main action, small for the
// per-port Disconnect buttons.
const char* const Style = R"(
QPushButton { color: #ECEAFF; background: #2A2748; border: 1px solid #3A3660; border-radius: 7px;
              font-size: 13px; padding: 0 10px; }
QPushButton:hover { background: #343058; }
QPushButton:focus { border-color: #8F86FF; }
QPushButton:pressed { background: #3E3A68; }
QPushButton[primary="true"] { background: #8F86FF; color: #0C0B16; border-color: #8F86FF; font-weight: 600; }
QPushButton[small="true"] { font-size: 12px; border-radius: 6px; }
)";

// The screens' typeface, so the sheet reads as part of the application.
QFont SheetFont(int pixels, QFont::Weight weight = QFont::Normal) {
    return VLTStyle::font(pixels, weight);
}

// A layer as large as the sheet that holds one step's controls; the sheet paints beneath it.
QWidget* AddLayer(QWidget* sheet) {
    auto* layer = new QWidget(sheet);
    layer->setGeometry(0, 0, Width, Height);
    return layer;
}

// Paragraphs set apart by a short gap rather than a blank line, so the instructions and the
// address below them fit their place.
void DrawParagraphs(QPainter& painter, QRect place, const QString& text) {
    // Each paragraph is measured with boundingRect at the current top and drawn there, and the
    // next one starts 9 pixels below its bottom. For example, a paragraph two 16-pixel lines tall
    // drawn at 70 ends at 101, so the next starts at 110.
    constexpr int Flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    int top = place.top();
    for (const QString& paragraph : text.split("\n\n")) {
        const QRect bounds =
            painter.boundingRect(QRect(place.left(), top, place.width(), place.height()), Flags, paragraph);
        painter.drawText(bounds, Flags, paragraph);
        top = bounds.bottom() + 9;
    }
}

} // namespace

// open() shows the dialog window-modal and returns at once; with delete-on-close, the returned
// pointer is good only until the sheet closes.
VLTPairSheet* VLTPairSheet::Open(QWidget* parent, Setup setup) {
    auto* sheet = new VLTPairSheet(parent, std::move(setup));
    sheet->open();
    return sheet;
}

VLTPairSheet* VLTPairSheet::Current() {
    return CurrentSheet;
}

VLTPairSheet::VLTPairSheet(QWidget* parent, Setup setup) : QDialog(parent), setup_(std::move(setup)) {
    CurrentSheet = this;
    setAttribute(Qt::WA_DeleteOnClose);
    VLTStyle::dressSheet(*this);
    setWindowTitle(VLTPairingTexts::PairTitle());
    setFixedSize(Width, Height);
    setStyleSheet(Style);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Background);
    setPalette(colours);
    setAutoFillBackground(true);

    pair_ = AddLayer(this);
    // The four Disconnect buttons sit at the same y as the port rows paintEvent draws (284, 314,
    // 344, 374) and start hidden; tick() shows each one only while a phone holds that port.
    for (int port = 0; port < 4; ++port) {
        QPushButton* kick =
            addButton(pair_, VLTPairingTexts::Disconnect(), QRect(440, 284 + 30 * port, 110, 24));
        kick->setProperty("small", true);
        kick->hide();
        // Capturing port by value ties each button to its own port number.
        connect(kick, &QPushButton::clicked, this, [this, port] { setup_.registry.disconnectGamepad(port); });
        kicks_[static_cast<size_t>(port)] = kick;
    }
    QPushButton* close = addButton(pair_, VLTPairingTexts::Close(), QRect(526, 424, 96, 30));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    // Without an address there is no code and no intro: the pair layer shows straight away, with
    // setup_.error in place of the instructions.
    if (setup_.pageAddress) {
        QImage code = VLTQrCode(*setup_.pageAddress, 2 * CodeSide);
        code.setDevicePixelRatio(2); // drawn at 240 × 240: sharp on high-density screens too
        code_ = code;

        pair_->hide();
        intro_ = AddLayer(this);
        auto* art = new VLTWifiArt(setup_.clock, intro_);
        art->setGeometry(30, 50, 580, 200);
        QPushButton* proceed = addButton(intro_, VLTPairingTexts::ShowCode(), QRect(452, 424, 170, 30));
        proceed->setProperty("primary", true);
        proceed->setDefault(true);
        connect(proceed, &QPushButton::clicked, this, &VLTPairSheet::proceed);
        QPushButton* cancel = addButton(intro_, VLTPairingTexts::Cancel(), QRect(350, 424, 96, 30));
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        proceed->setFocus();

        // Only a sheet that can pair polls the registry; without an address the timer never
        // starts, and the status stays as the tick() below first reads it.
        timer_.setInterval(250);
        connect(&timer_, &QTimer::timeout, this, &VLTPairSheet::tick);
        timer_.start();
    }
    // Reading the status before the first paint makes the rows and buttons right from the start.
    tick();
}

QPushButton* VLTPairSheet::addButton(QWidget* layer, const QString& text, QRect frame) {
    auto* button = new QPushButton(text, layer);
    button->setGeometry(frame);
    // Not auto-default, so Return does not press whichever button has focus; on the intro, the
    // proceed button is made default explicitly.
    button->setAutoDefault(false);
    return button;
}

QString VLTPairSheet::instructions() const {
    return setup_.pageAddress ? VLTPairingTexts::Instructions(*setup_.pageAddress) : setup_.error;
}

// On the pair step, select closes as back does; any other command is swallowed without effect.
bool VLTPairSheet::handleNav(VLTNav nav) {
    if (nav == VLTNavSelect && intro_ != nullptr) {
        proceed();
    } else if (nav == VLTNavSelect || nav == VLTNavBack) {
        reject();
    }
    return true;
}

void VLTPairSheet::proceed() {
    // A second call, from a click or from handleNav, does nothing once the intro is gone.
    if (intro_ == nullptr) return;
    // deleteLater rather than delete, as this can run from a click on a button inside the intro
    // layer. Hiding removes the layer at once, and nulling intro_ switches paintEvent and
    // handleNav to the pair step.
    intro_->deleteLater();
    intro_->hide();
    intro_ = nullptr;
    pair_->show();
    update();
}

void VLTPairSheet::tick() {
    status_ = VLTReadPairingStatus(setup_.registry);
    // kicks_ and status_.rows both hold four entries, one per port, in the same order.
    for (size_t port = 0; port < kicks_.size(); ++port)
        kicks_[port]->setVisible(status_.rows[port].phone);
    update();
}

VLTPairSheet::~VLTPairSheet() {
    // The sheet also goes when its window does, without being closed first.
    if (CurrentSheet == this) CurrentSheet = nullptr;
}

void VLTPairSheet::done(int result) {
    // Stopping the timer keeps tick() from reading the registry between closing and deletion.
    timer_.stop();
    if (CurrentSheet == this) CurrentSheet = nullptr;
    QDialog::done(result);
    // Keyboard navigation goes back to the screen under the sheet.
    if (auto* window = qobject_cast<QMainWindow*>(parentWidget() ? parentWidget()->window() : nullptr);
        window != nullptr && window->centralWidget() != nullptr)
        window->centralWidget()->setFocus();
}

void VLTPairSheet::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The intro draws its title and body under the picture, which ends at y 250; the pair step's
    // content is not painted behind it.
    if (intro_ != nullptr) {
        painter.setFont(SheetFont(22, QFont::Medium));
        painter.setPen(Bright);
        painter.drawText(QRect(30, 254, 580, 30), Qt::AlignCenter, VLTPairingTexts::IntroTitle());
        painter.setFont(SheetFont(14));
        painter.setPen(Muted);
        painter.drawText(QRect(60, 294, 520, 96), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                         VLTPairingTexts::IntroBody());
        return;
    }
    // Nearest-neighbour scaling keeps the modules sharp for the phones' cameras.
    if (!code_.isNull()) painter.drawImage(QRect(30, 30, CodeSide, CodeSide), code_);
    // To the right of the code, the title and then the instructions fill a 310-pixel column
    // starting at x 300.
    painter.setFont(SheetFont(22, QFont::Medium));
    painter.setPen(Bright);
    painter.drawText(QRect(300, 32, 310, 30), Qt::AlignLeft | Qt::AlignVCenter, VLTPairingTexts::PairTitle());
    painter.setFont(SheetFont(13));
    painter.setPen(Muted);
    DrawParagraphs(painter, QRect(300, 70, 310, 200), instructions());

    painter.setFont(SheetFont(15, QFont::Medium));
    // Row rectangles are 400 wide, so their text stops before the Disconnect buttons at x 440.
    for (int port = 0; port < 4; ++port) {
        const VLTPortRow& row = status_.rows[static_cast<size_t>(port)];
        painter.setPen(row.used ? Bright : Muted);
        painter.drawText(QRect(30, 284 + 30 * port, 400, 22), Qt::AlignLeft | Qt::AlignVCenter, row.text);
    }
    painter.setFont(SheetFont(14, QFont::Medium));
    // The status line sits at the bottom left, level with the Close button.
    painter.setPen(status_.connected ? Connected : Muted);
    painter.drawText(QRect(30, 428, 400, 22), Qt::AlignLeft | Qt::AlignVCenter, status_.line);
}
