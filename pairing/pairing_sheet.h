// The pairing sheet: a window-modal dialog over the main window where the player connects
// phones. A first step (only when phones can connect) asks for the same Wi-Fi and shows the
// animated picture; the second shows the page address as a QR code, the instructions, who
// drives each of the four ports with a Disconnect button per phone, and a live status line.
// When phones cannot connect it opens on the second step with the reason instead of the code.
#pragma once

#include <QDialog>
#include <QImage>
#include <QTimer>
#include <array>
#include <optional>

#include "navigation/navigation.h"
#include "pairing/pairing_status.h"
#include "pairing/wifi_art.h"

class QPushButton;

class VLTPairSheet : public QDialog {
  public:
    struct Setup {
        VLTPairingRegistry registry;
        std::optional<QString> pageAddress; // with the key after "#"; nothing when phones cannot connect
        QString error;                      // shown instead of the instructions without an address
        VLTWifiArt::Clock clock;            // drives the picture's animation
    };

    // Opens the sheet over the parent's window. At most one sheet is open at a time.
    static VLTPairSheet* Open(QWidget* parent, Setup setup);
    // The open sheet, or null.
    static VLTPairSheet* Current();
    ~VLTPairSheet() override;

    // A pad or keyboard command: select goes on from the first step, or closes; back closes.
    // Every command is taken, so arrows do not reach the screen behind the sheet.
    bool handleNav(VLTNav nav);

    bool showsIntro() const { return intro_ != nullptr; }
    const VLTPairingStatus& status() const { return status_; }
    QString instructions() const;
    const QImage& code() const { return code_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void done(int result) override;

  private:
    VLTPairSheet(QWidget* parent, Setup setup);
    void proceed();
    void tick();
    QPushButton* addButton(QWidget* layer, const QString& text, QRect frame);

    Setup setup_;
    QImage code_;
    VLTPairingStatus status_;
    QTimer timer_;
    QWidget* intro_ = nullptr;
    QWidget* pair_ = nullptr;
    std::array<QPushButton*, 4> kicks_{};
};
