/*
 * Implements the catalog screen's services by handing each call, with its arguments unchanged, to
 * VLTAccount, VLTSocial, VLTLibrary or VLTCards. The only logic of its own is in cardBackups,
 * which reduces the backup list to a yes-or-no answer. The social calls receive their callbacks by
 * move, so each callback is passed on once and not copied.
 */
#include "shell/online_catalog_services.h"

#include "catalog/library.h"
#include "online/account.h"
#include "online/cards.h"

std::optional<QJsonObject> VLTOnlineCatalogServices::profile() {
    return VLTAccount::profile();
}

void VLTOnlineCatalogServices::ratings(Ratings done) {
    VLTSocial::ratings(std::move(done));
}

void VLTOnlineCatalogServices::rate(const VLTGame& game, int stars, Rated done) {
    VLTSocial::rate(game, stars, std::move(done));
}

void VLTOnlineCatalogServices::report(const VLTGame& game, const QString& reason, const QString& comment,
                                      Reported done) {
    VLTSocial::report(game, reason, comment, std::move(done));
}

void VLTOnlineCatalogServices::track(const QString& type, const VLTGame& game) {
    VLTSocial::track(type, game);
}

QString VLTOnlineCatalogServices::pageUrl(const VLTGame& game) {
    return VLTSocial::pageUrl(game);
}

QString VLTOnlineCatalogServices::shareText(const VLTGame& game) {
    return VLTSocial::shareText(game);
}

void VLTOnlineCatalogServices::showPage(const VLTGame& game, QMainWindow* window) {
    VLTSocial::showPage(game, window);
}

void VLTOnlineCatalogServices::removeGame(const VLTGame& game) {
    VLTLibrary::remove(game);
}

bool VLTOnlineCatalogServices::cardHasData(const VLTGame& game) {
    return VLTCards::hasData(game);
}

bool VLTOnlineCatalogServices::cardSynced(const VLTGame& game) {
    return VLTCards::synced(game);
}

void VLTOnlineCatalogServices::removeCard(const VLTGame& game) {
    VLTCards::remove(game);
}

bool VLTOnlineCatalogServices::cardBackups(const VLTGame& game) {
    // True when VLTCards::backups returns a non-empty collection. The screen learns only whether a
    // restore is possible, not how many backups exist or which one restoreCard would use.
    return !VLTCards::backups(game).isEmpty();
}

bool VLTOnlineCatalogServices::restoreCard(const VLTGame& game) {
    return VLTCards::restoreBackup(game);
}
