/*
 * Builds the orange warning strip with three labels and a Close button that are placed by hand
 * rather than by a layout. Each resize puts them at fixed offsets and elides the address again to
 * the new width, always starting from the full address kept in fullAddress_.
 */
#include "websheet/web_sheet_banner.h"

#include <QCoreApplication>

#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>

#include "style/screen_style.h"

namespace {

// Frames inside the banner as (x, distance from the banner's top, height); text widths are the
// banner's width less 160, which leaves room for the Close button.
constexpr int kTextX = 20;
// With a 1100-wide banner, the texts are 940 wide and end at 960. The button, at width less 116,
// spans 984 to 1080, which leaves a 24-pixel gap.
constexpr int kTextRightRoom = 160;

// The text colour is set through the palette's WindowText role.
QLabel* Label(const QString& text, const QFont& font, QColor colour, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

QFont Font(int pixels, bool bold = false) {
    return VLTStyle::font(pixels, bold ? QFont::Bold : QFont::Normal);
}

} // namespace

VLTWebSheetBanner::VLTWebSheetBanner(const QString& websiteHost, QWidget* parent) : QWidget(parent) {
    setFixedHeight(kHeight);
    // Without auto fill, the Window colour set below would not be painted behind the children.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(255, 179, 92));
    setPalette(palette);

    title_ = Label(QCoreApplication::translate("VLTWebSheet", "⚠ EXTERNAL WEB CONTENT"), Font(14, true),
                   QColor(18, 11, 36), this);
    text_ =
        Label(QCoreApplication::translate(
                  "VLTWebSheet", "You are viewing %1, another website by the developer of Veltrano. It is "
                                 "shown read only: its links and other pages can't be opened from here.")
                  .arg(websiteHost),
              Font(13), QColor(42, 33, 64), this);
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(11);
    address_ = Label({}, mono, QColor(74, 58, 32), this);
    close_ = new QPushButton(QCoreApplication::translate("VLTWebSheet", "Close"), this);
}

void VLTWebSheetBanner::setAddress(const QString& address) {
    fullAddress_ = address.startsWith("https://") ? address.mid(8) : address;
    address_->setToolTip(fullAddress_);
    elideAddress();
}

void VLTWebSheetBanner::resizeEvent(QResizeEvent*) {
    // Clamped at zero so that a banner narrower than 160 pixels gives empty widths rather than
    // negative ones.
    const int textWidth = std::max(0, width() - kTextRightRoom);
    title_->setGeometry(kTextX, 10, textWidth, 20);
    text_->setGeometry(kTextX, 32, textWidth, 38);
    address_->setGeometry(kTextX, 72, textWidth, 16);
    close_->setGeometry(width() - 116, 32, 96, 32);
    elideAddress();
}

void VLTWebSheetBanner::elideAddress() {
    address_->setText(address_->fontMetrics().elidedText(fullAddress_, Qt::ElideMiddle, address_->width()));
}
