/*
 * A widget that ties the catalog state, the activity that loads games and ratings, the services
 * and the painter together. The constructor registers two callbacks with the activity: one only
 * redraws, the other hands a new game list to State.showGames and then redraws. Every paint first
 * refreshes the button visibility and the Retry offer from the current facts, then draws a scene
 * built from State and Activity and records the hit areas in Hits. Commands go through State, and
 * the action it returns is carried out by Perform. Drawn tells settled() whether the latest
 * requested redraw has been painted.
 */
#include "screens/catalog_view.h"

#include <QPainter>
#include <QPointer>

#include "catalog/images.h"

VLTCatalogView::VLTCatalogView(QWidget* parent, std::unique_ptr<VLTCatalogServices> services)
    : QWidget(parent), Services(std::move(services)),
      Activity(std::make_unique<VLTCatalogActivity>(
          *Services, VLTCatalogActivity::Listener{[this] { Redraw(); },
                                                  [this](const QList<VLTGame>& games) {
                                                      State.showGames(games);
                                                      Redraw();
                                                  }})) {
    // Tracking is on so that hovering, without a button pressed, still delivers mouse moves for
    // focus highlighting.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The interfaces first: naming the widget already asks for its interface.
    VLTInstallScreenAccessibility();
    setAccessibleName(VLTCatalogWords::tr("Catalog"));
    // Loading starts last, once the widget and its accessibility are set up.
    Activity->load();
}

VLTCatalogView::~VLTCatalogView() = default;

void VLTCatalogView::refresh() {
    Activity->loadRatings();
    update();
}

// Only signedIn is filled when no game is selected; the other facts keep their false or zero
// defaults.
VLTSelectionFacts VLTCatalogView::Facts() const {
    VLTSelectionFacts facts;
    facts.signedIn = Services->profile().has_value();
    if (const VLTGame* selected = game()) {
        const VLTGameStatus status = Activity->status(*selected);
        facts.installed = status.installed;
        facts.downloading = status.downloading;
        facts.cardData = status.cardData;
        facts.cardBackups = Services->cardBackups(*selected);
        if (const std::optional<VLTRating> rating = Activity->rating(*selected)) facts.myStars = rating->mine;
    }
    return facts;
}

// The lambdas ask Activity per game while painting, so the scene reflects the state at paint time.
VLTCatalogScene VLTCatalogView::Scene() {
    return VLTCatalogScene{
        .model = State.model(),
        .allGames = State.allGames(),
        .notice = Activity->notice(),
        .noticeColor = Activity->noticeColor(),
        .loading = Activity->loading(),
        .profile = Services->profile(),
        .status = [this](const VLTGame& game) { return Activity->status(game); },
        .rating = [this](const VLTGame& game) { return Activity->rating(game); },
        .package = [this](const VLTGame& game) { return Activity->package(game); },
        .image = [this](const QString& url) { return VLTImages::image(url, this); },
    };
}

void VLTCatalogView::paintEvent(QPaintEvent*) {
    // The Delete and Clear card buttons follow the game's state as it changes (a download that
    // finishes, a card written by a game), not only when a command arrives.
    State.updateVisibility(Facts());
    // State keeps the offer only while the catalog has no games at all.
    State.offerRetry(Activity->failed());
    QPainter painter(this);
    VLTCatalogPainter::paint(painter, QSizeF(size()), Scene(), Hits);
    Drawn = true;
}

void VLTCatalogView::Redraw() {
    // Clearing Drawn keeps settled() false until this redraw has been painted.
    Drawn = false;
    update();
}

bool VLTCatalogView::settled() const {
    return !Activity->loading() && !Activity->ratingsPending() && Drawn && VLTImages::idle();
}

void VLTCatalogView::handleNav(VLTNav nav) {
    // The facts are taken before the command, describing the game that is selected when the
    // command arrives.
    Perform(State.handleNav(nav, Facts()));
    AnnounceFocus();
    update();
}

void VLTCatalogView::reload() {
    Activity->load();
    update();
}

void VLTCatalogView::typeInSearch(const QString& text) {
    if (State.typeInSearch(text)) update();
}
