// The credits screen: the version, what Veltrano is, the games it was made with, the console, the
// licences and the third-party software, as one page that scrolls vertically. Select and back
// return to the catalog.
#pragma once

#include <QWidget>

#include "navigation/navigation.h"
#include "screens/credits_text.h"
#include "screens/screen_accessible.h"

class VLTCreditsView : public QWidget, public VLTScreen, public VLTAccessibleScreen {
  public:
    explicit VLTCreditsView(QWidget* parent = nullptr);
    explicit VLTCreditsView(QList<VLTCreditsSection> sections, QWidget* parent = nullptr);

    void handleNav(VLTNav nav) override;
    // Scrolls by `delta` canvas units, kept between the top and the end of the page.
    void scrollBy(qreal delta);
    qreal scroll() const { return _scroll; }

    // For screen readers: each section as a text, its title as the name.
    QList<int> accessibleParts() const override;
    VLTAccessiblePart accessiblePart(int key) const override;
    int accessibleFocus() const override { return -1; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    // Draws the page in canvas units (measures only, with a null painter); its height.
    qreal drawPage(QPainter* painter, qreal width) const;
    // Over the page, fixed in the view: where it is scrolled to, and a fade when more follows.
    void drawScrollHint(QPainter& painter, qreal width, qreal page) const;
    // min(width / 1024, height / 576): the canvas scale.
    qreal scale() const;
    // The page's width in canvas units: the canvas's, or less in a narrow window.
    qreal contentWidth() const;

    QList<VLTCreditsSection> sections;
    qreal _scroll = 0;
};
