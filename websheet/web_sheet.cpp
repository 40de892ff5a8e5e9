/*
 * Builds a fixed-size dialog over the main window, with the warning banner above a web view, and
 * keeps the sheet on show in a file-level pointer so pad input can reach it. Closing calls
 * QDialog::done, whose finished signal runs ended. ended stops the page, clears the pointer,
 * returns focus to the window and schedules the sheet's deletion. If the dialog is destroyed
 * first, the destroyed handler clears the pointer and schedules the deletion instead.
 */
#include "websheet/web_sheet.h"

#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWebEngineView>

#include "online/online_settings.h"
#include "online/social.h"
#include "style/sheet_style.h"
#include "websheet/web_page.h"
#include "websheet/web_sheet_banner.h"

namespace {

VLTWebSheet* shown = nullptr;

// Sizes are capped and leave room around the window: a 1280 by 720 central widget gives a 1100 by
// 680 sheet.
constexpr int kWidest = 1100, kTallest = 900;
constexpr int kSideRoom = 60, kHeightRoom = 40;

// Any visible dialog directly under the window counts, not only a web sheet.
bool HasSheet(QMainWindow* window) {
    for (const QDialog* dialog : window->findChildren<QDialog*>(Qt::FindDirectChildrenOnly))
        if (dialog->isVisible()) return true;
    return false;
}

QString HostOf(const QString& base) {
    return QUrl(base).host();
}

} // namespace

VLTWebSheet::VLTWebSheet(const QString& address, QMainWindow* window) : window_(window) {
    sheet_ = new QDialog(window);
    sheet_->setWindowTitle("Veltrano");
    VLTStyle::dressSheet(*sheet_);
    const QSize room = window->centralWidget() ? window->centralWidget()->size() : window->size();
    sheet_->setFixedSize(std::min(kWidest, room.width() - kSideRoom),
                         std::min(kTallest, room.height() - kHeightRoom));

    auto* banner = new VLTWebSheetBanner(HostOf(VLTOnlineSettings::catalogBase()), sheet_);
    banner->setAddress(address);
    address_ = banner->addressLabel();
    web_ = new QWebEngineView(sheet_);
    page_ = new VLTWebPage(VLTWebProfile(this), web_);
    web_->setPage(page_);

    auto* layout = new QVBoxLayout(sheet_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(banner);
    layout->addWidget(web_, 1);

    connect(banner->closeButton(), &QPushButton::clicked, this, &VLTWebSheet::close);
    // Escape closes the sheet even while the page has the keyboard.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), sheet_);
    // The shortcut fires while focus is anywhere inside the dialog, the web view included.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &VLTWebSheet::close);
    connect(sheet_, &QDialog::finished, this, &VLTWebSheet::ended);
    connect(sheet_, &QObject::destroyed, this, [this] {
        if (shown == this) shown = nullptr;
        deleteLater();
    });

    shown = this;
    web_->load(QUrl(address));
    sheet_->open();
    web_->setFocus();
}

VLTWebSheet::~VLTWebSheet() {
    if (shown == this) shown = nullptr;
    // The page goes with the view, before the profile it was made from.
    if (sheet_) {
        // Disconnecting first keeps the dialog's destroyed signal from reaching the lambda, which
        // would clear shown again and call deleteLater on this object while it is being destroyed.
        sheet_->disconnect(this);
        delete sheet_.data();
    }
}

VLTWebSheet* VLTWebSheet::current() {
    return shown;
}

bool VLTWebSheet::loaded() const {
    return page_->loaded();
}

void VLTWebSheet::close() {
    sheet_->done(QDialog::Rejected);
}

void VLTWebSheet::ended() {
    // Only the shown sheet ends, and only once: after shown is cleared, any later call returns
    // here.
    if (shown != this) return;
    page_->triggerAction(QWebEnginePage::Stop);
    shown = nullptr;
    if (window_) {
        QWidget* content = window_->centralWidget() ? window_->centralWidget() : window_.data();
        content->setFocus();
    }
    deleteLater();
}

void VLTWebSheet::scroll(bool up) {
    // A true up puts a minus before innerHeight, so with a 700-pixel view the page moves by -280
    // or 280 pixels.
    page_->runJavaScript(
        QString("window.scrollBy({ top: %1innerHeight * 0.4, behavior: 'smooth' })").arg(up ? "-" : ""));
}

void VLTSocial::showPage(const VLTGame& game, QMainWindow* window) {
    // No sheet opens while any dialog is visible. The new sheet deletes itself when it ends, so
    // nothing keeps the pointer.
    if (!window || HasSheet(window)) return;
    new VLTWebSheet(pageUrl(game), window);
}

bool VLTSocial::webSheetNav(VLTNav nav) {
    VLTWebSheet* sheet = VLTWebSheet::current();
    // While a sheet is shown every pad direction is taken, even Left and Right, which do nothing.
    // Returning false lets the caller handle the input instead.
    if (!sheet) return false;
    switch (nav) {
    case VLTNavUp: sheet->scroll(true); break;
    case VLTNavDown: sheet->scroll(false); break;
    case VLTNavSelect:
    case VLTNavBack: sheet->close(); break;
    case VLTNavLeft:
    case VLTNavRight: break;
    }
    return true;
}
