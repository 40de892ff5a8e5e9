// The catalog screen, the application's home: the catalog as a strip of game cards, the selected
// game's details and actions, the header's buttons and filters, a notice line and five overlays.
// The widget draws the state and the activity (downloads, ratings, notices: the work that is not
// drawing) and turns the keyboard, the mouse, the wheel and the six navigation commands into them.
#pragma once

#include <QWidget>
#include <memory>
#include <optional>
#include <tuple>

#include "navigation/navigation.h"
#include "screens/catalog_activity.h"
#include "screens/catalog_painter.h"
#include "screens/catalog_services.h"
#include "screens/catalog_state.h"
#include "screens/screen_accessible.h"

class VLTCatalogView : public QWidget, public VLTCatalogScreen, public VLTAccessibleScreen {
  public:
    // `services` are the account, web API and card store the screen works with: the shell hands
    // it the running application's, tests their own.
    VLTCatalogView(QWidget* parent, std::unique_ptr<VLTCatalogServices> services);
    ~VLTCatalogView() override;

    // Fetches the ratings again and redraws (the shell calls it whenever the catalog shows again).
    void refresh() override;
    void handleNav(VLTNav nav) override;
    // Text for the search, as typed (only while the search overlay is open).
    void typeInSearch(const QString& text) override;
    void reload() override;
    bool settled() const override;
    // The selected game, null when none.
    const VLTGame* game() const { return State.model().game(); }
    const VLTCatalogModel& model() const { return State.model(); }
    const VLTCatalogActivity& activity() const { return *Activity; }
    // Where the last frame drew each control, in canvas units.
    const VLTCatalogHits& hits() const { return Hits; }

    // For screen readers: the header's buttons, the strip of cards, the details and their
    // buttons, Retry, and the open overlay.
    QList<int> accessibleParts() const override;
    VLTAccessiblePart accessiblePart(int key) const override;
    int accessibleFocus() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    VLTSelectionFacts Facts() const;
    VLTCatalogScene Scene();
    void Perform(VLTCatalogAction action);
    // Whether an answer for `gameId` still matters, closing the overlay on success.
    VLTCatalogActivity::Finished FinishRequest(const QString& gameId);
    void Arm();
    // Something shown changed: asks for a frame, and the screen is not settled until it is drawn.
    void Redraw();
    // Tells a screen reader where the focus went, when it moved (a card, a button, a choice).
    void AnnounceFocus();
    // Mouse: the control under a canvas point (focus and card index), and the overlay choice.
    std::optional<std::pair<int, int>> HitAt(QPointF point) const;
    std::optional<int> ChoiceAt(QPointF point) const;

    std::unique_ptr<VLTCatalogServices> Services;
    VLTCatalogState State;
    VLTCatalogHits Hits;
    // After the services and the state it reports to.
    std::unique_ptr<VLTCatalogActivity> Activity;
    std::tuple<int, int, int, int> Announced{-1, -1, -1, -1}; // focus, selection, overlay, choice
    bool Drawn = false; // what the activity last changed has been painted
};
