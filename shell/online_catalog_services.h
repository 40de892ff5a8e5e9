// The catalog screen's services as the application runs them: the account, the web API, the web
// page sheet and the memory-card store.
#pragma once

#include "screens/catalog_services.h"

class VLTOnlineCatalogServices : public VLTCatalogServices {
  public:
    std::optional<QJsonObject> profile() override;
    void ratings(Ratings done) override;
    void rate(const VLTGame& game, int stars, Rated done) override;
    void report(const VLTGame& game, const QString& reason, const QString& comment, Reported done) override;
    void track(const QString& type, const VLTGame& game) override;
    QString pageUrl(const VLTGame& game) override;
    QString shareText(const VLTGame& game) override;
    void showPage(const VLTGame& game, QMainWindow* window) override;
    void removeGame(const VLTGame& game) override;
    bool cardHasData(const VLTGame& game) override;
    bool cardSynced(const VLTGame& game) override;
    void removeCard(const VLTGame& game) override;
    bool cardBackups(const VLTGame& game) override;
    bool restoreCard(const VLTGame& game) override;
};
