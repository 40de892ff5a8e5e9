// A catalog screen in a real widget against a real web server: nginx on loopback serves a catalog
// document and one cartridge, the support folder is a fresh temporary folder, and the online
// services are a recorder that the test answers for. The shell is a recorder too.
#pragma once

#include <QJsonObject>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "screens/catalog_services.h"
#include "screens/catalog_view.h"
#include "tests/support/nginx_server.h"
#include "tests/support/temporary_folder.h"

namespace testing_support {

struct RecordedServices : VLTCatalogServices {
    std::optional<QJsonObject> signedIn;
    QStringList events; // "track <type> <gameId>", "rate <gameId> <stars>", "report <gameId> <reason>[
                        // <comment>]", ...
    Rated pendingRate;
    Reported pendingReport;
    QSet<QString> cardsWithData;
    QSet<QString> backups; // games whose memory card has kept backups

    std::optional<QJsonObject> profile() override { return signedIn; }
    void ratings(Ratings done) override { done(QHash<QString, VLTRating>{{"star-catcher", {4.5, 2, 0}}}); }
    void rate(const VLTGame& game, int stars, Rated done) override;
    void report(const VLTGame& game, const QString& reason, const QString& comment, Reported done) override;
    void track(const QString& type, const VLTGame& game) override {
        events.append("track " + type + " " + game.gameId);
    }
    QString pageUrl(const VLTGame& game) override {
        return "http://127.0.0.1/veltrano/games/" + game.gameId + "/";
    }
    QString shareText(const VLTGame& game) override { return "I'm playing " + game.title + " on Veltrano."; }
    void showPage(const VLTGame& game, QMainWindow*) override { events.append("page " + game.gameId); }
    // Recorded, and removed from the real library the download installed it in.
    void removeGame(const VLTGame& game) override;
    bool cardHasData(const VLTGame& game) override { return cardsWithData.contains(game.gameId); }
    bool cardSynced(const VLTGame&) override { return false; }
    void removeCard(const VLTGame& game) override;
    bool cardBackups(const VLTGame& game) override { return backups.contains(game.gameId); }
    bool restoreCard(const VLTGame& game) override {
        events.append("restore card " + game.gameId);
        return backups.contains(game.gameId);
    }
};

struct RecordedShell : VLTShell {
    QStringList calls;
    QMainWindow* window() const override { return nullptr; }
    void showCatalog() override { calls.append("catalog"); }
    void showCredits() override { calls.append("credits"); }
    void showAccount() override { calls.append("account"); }
    void showCatalogServer() override { calls.append("server"); }
    void showPhonePad() override { calls.append("phone"); }
    void playGame(const VLTGame& game) override { calls.append("play " + game.gameId); }
};

class CatalogViewTest : public testing::Test {
  protected:
    CatalogViewTest();
    ~CatalogViewTest() override;

    // Writes the served catalog: "star-catcher" (the served cartridge) and "night-garden".
    void ServeCatalog();
    // Writes a cached catalog of the one game "cached-game".
    void CacheCatalog();
    // Creates the view (1024 × 576, drawn once so its controls have their places).
    VLTCatalogView& Open();
    // Runs the event loop until the notice leaves "Looking for new games…".
    void WaitForCatalog();
    // Serves the catalog, opens the view and waits until the served catalog is shown.
    void OpenServedCatalog();
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString());
    // A click (or double click) at a canvas point.
    void Click(QPointF canvasPoint, bool twice = false);
    void Draw();

    TemporaryFolder Support;
    TemporaryFolder Site;
    std::unique_ptr<NginxServer> Server;
    RecordedServices* Services = nullptr;
    RecordedShell Shell;
    std::unique_ptr<VLTCatalogView> View;
    QByteArray Cartridge;
};

} // namespace testing_support
