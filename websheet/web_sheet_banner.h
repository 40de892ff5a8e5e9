// The warning banner across the top of the web sheet: what the player is looking at, the page's
// address, and the Close button. 96 units high; its texts follow the width and the button keeps
// to the right edge.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

class VLTWebSheetBanner : public QWidget {
  public:
    static constexpr int kHeight = 96;

    VLTWebSheetBanner(const QString& websiteHost, QWidget* parent);

    // Shows the page address without "https://", shortened in the middle when it is too long.
    void setAddress(const QString& address);
    QLabel* addressLabel() const { return address_; }
    QPushButton* closeButton() const { return close_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void elideAddress();

    QLabel* title_;
    QLabel* text_;
    QLabel* address_;
    QPushButton* close_;
    QString fullAddress_;
};
