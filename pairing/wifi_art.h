// The pairing sheet's first picture: a phone sending packets over the Wi-Fi to this computer,
// animated while the view is shown. The time comes from a clock the owner can replace, so a
// picture of the view can be taken at a chosen moment.
#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>

class VLTWifiArt : public QWidget {
  public:
    using Clock = std::function<double()>; // seconds, never jumping back

    explicit VLTWifiArt(Clock clock, QWidget* parent = nullptr);

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    Clock clock_;
    QTimer timer_;
    double start_ = 0;
};
