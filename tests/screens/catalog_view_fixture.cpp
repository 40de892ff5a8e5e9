/*
 * Builds a catalog screen against a temporary support folder, an nginx server on a second
 * temporary folder, recorded online services and a recorded shell. The services recorder turns
 * each call into a line in events and keeps rating and report callbacks for the test to answer.
 * The helpers write the served or cached catalog, open the view, wait for the fetch, and send keys
 * and clicks. Each helper redraws the view afterwards, so hit rectangles stay current.
 */
#include "tests/screens/catalog_view_fixture.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QKeyEvent>
#include <QMouseEvent>

#include "catalog/library.h"
#include "style/screen_style.h"
#include "tests/catalog/event_loop.h"
#include "tests/support/configure.h"

namespace testing_support {

// The callback is kept rather than called, so the test decides when the rating answer comes and
// what it says.
void RecordedServices::rate(const VLTGame& game, int stars, Rated done) {
    events.append(QString("rate %1 %2").arg(game.gameId).arg(stars));
    pendingRate = std::move(done);
}

void RecordedServices::report(const VLTGame& game, const QString& reason, const QString& comment,
                              Reported done) {
    // The comment is added only when it is not empty, which gives lines like "report star-catcher
    // offensive".
    events.append("report " + game.gameId + " " + reason + (comment.isEmpty() ? "" : " " + comment));
    pendingReport = std::move(done);
}

void RecordedServices::removeGame(const VLTGame& game) {
    events.append("remove game " + game.gameId);
    // The game is also removed from the real library, so isInstalled turns false just as it would
    // after a real delete.
    VLTLibrary::remove(game);
}

void RecordedServices::removeCard(const VLTGame& game) {
    events.append("remove card " + game.gameId);
    // Dropping the id makes cardHasData false from now on, so the screen sees the card as empty.
    cardsWithData.remove(game.gameId);
}

// The order matters here. The support folder is configured first, then the server is started on
// Site and its URL becomes the catalog base. nav is cleared so keys are not treated as a scripted
// run.
CatalogViewTest::CatalogViewTest() {
    Configure([&](VLTConfiguration& c) { c.support = QString::fromStdString(Support.Path().string()); });
    Server = std::make_unique<NginxServer>(Site.Path().string());
    Configure([&](VLTConfiguration& c) { c.base = QString::fromStdString(Server->Url()); });
    Configure([&](VLTConfiguration& c) { c.nav = std::nullopt; });
    VLTSetApp(&Shell);
    // Fills Cartridge with 200,000 bytes from a fixed formula, so every run serves the same
    // content and hash.
    for (int i = 0; i < 200'000; ++i)
        Cartridge.append(char(i * 7 + i / 251));
}

CatalogViewTest::~CatalogViewTest() {
    // The view is destroyed while the recorded shell is still installed as the app, and only then
    // is the shell cleared.
    View.reset();
    VLTSetApp(nullptr);
}

void CatalogViewTest::ServeCatalog() {
    // Only star-catcher gets the real size and SHA-256 of Cartridge. night-garden claims 10 bytes
    // and a hash of 64 "a"s, and has no file, so its download gets a 404.
    const QString sha = QCryptographicHash::hash(Cartridge, QCryptographicHash::Sha256).toHex();
    const QString document = QString(R"({"games": [
        {"id": "star-catcher", "title": "Star Catcher", "genre": "Arcade", "rom": "star-catcher.v32",
         "size": %1, "sha256": "%2", "description": "Catch the falling stars."},
        {"id": "night-garden", "title": "Night Garden", "genre": "Music", "rom": "night-garden.v32",
         "size": 10, "sha256": "%3"}]})")
                                 .arg(Cartridge.size())
                                 .arg(sha, QString(64, 'a'));
    // Only star-catcher.v32 is written beside catalog.json.
    WriteFile(Site.File("catalog.json"), document.toStdString());
    WriteFile(Site.File("star-catcher.v32"), Cartridge.toStdString());
}

void CatalogViewTest::CacheCatalog() {
    // The file goes into the support folder, so the view can show this one game before any fetch
    // ends.
    WriteFile(Support.File("catalog.json"),
              R"({"games": [{"id": "cached-game", "title": "Cached Game", "rom": "c.v32", "sha256": ")" +
                  std::string(64, 'b') + R"("}]})");
}

// The view takes ownership of the services, and Services keeps a raw pointer that is valid only
// while View lives. Calling Open again replaces both.
VLTCatalogView& CatalogViewTest::Open() {
    auto services = std::make_unique<RecordedServices>();
    Services = services.get();
    View = std::make_unique<VLTCatalogView>(nullptr, std::move(services));
    View->resize(1024, 576);
    Draw();
    return *View;
}

void CatalogViewTest::Draw() {
    // Grabbing the widget forces a paint, which is what lays out the controls read through hits().
    View->grab();
}

void CatalogViewTest::WaitForCatalog() {
    // The wait is an expectation, so a timeout fails the test but lets it go on.
    EXPECT_TRUE(
        RunEventsUntil([&] { return View->activity().notice() != VLTCatalogTexts::lookingForGames(); }));
    Draw();
}

void CatalogViewTest::OpenServedCatalog() {
    ServeCatalog();
    Open();
    WaitForCatalog();
}

void CatalogViewTest::Key(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(View.get(), &event);
    Draw();
}

void CatalogViewTest::Click(QPointF canvasPoint, bool twice) {
    // The canvas point is mapped through the same transform the view uses for its current size, so
    // a point taken from hits() lands on its control.
    const QPointF at = VLTStyle::canvasTransform(QSizeF(View->size())).map(canvasPoint);
    QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(View.get(), &press);
    // A double click is sent as a press followed by a double-click event.
    if (twice) {
        QMouseEvent again(QEvent::MouseButtonDblClick, at, at, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(View.get(), &again);
    }
    Draw();
}

} // namespace testing_support
