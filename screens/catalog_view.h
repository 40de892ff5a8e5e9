// The catalog screen, the application's home: the catalog as a strip of game cards, the selected
// game's details and actions, the header's buttons and filters, a notice line and five overlays.
// Shows the cached catalog at once and fetches the current one; owns the downloads in progress for
// the whole run. Driven by the six navigation commands, the keyboard, the mouse and the wheel.
#pragma once

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <map>
#include <memory>
#include <optional>

#include "navigation/navigation.h"
#include "screens/catalog_painter.h"
#include "screens/catalog_services.h"
#include "screens/catalog_state.h"

class QNetworkAccessManager;
class VLTDownload;

class VLTCatalogView : public QWidget, public VLTCatalogScreen {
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
    // The selected game, null when none.
    const VLTGame* game() const { return State.model().game(); }
    const VLTCatalogModel& model() const { return State.model(); }
    const std::optional<QString>& notice() const { return Notice; }
    QRgb noticeColor() const { return NoticeColor; }
    // Where the game stands: installed, downloading, failed, its memory card.
    VLTGameStatus status(const VLTGame& game) const;
    // Where the last frame drew each control, in canvas units.
    const VLTCatalogHits& hits() const { return Hits; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    void LoadCatalog();
    void CatalogArrived(const QByteArray& data, int status);
    void LoadRatings();
    void ShowNotice(const QString& text, QRgb color);
    VLTSelectionFacts Facts() const;
    const VLTZipInfo* ZipInfo(const VLTGame& game);
    VLTCatalogScene Scene();
    void Perform(VLTCatalogAction action);
    void OnPrimary(const VLTGame& game);
    void SendRating(const VLTGame& game, int stars);
    void SendReport(const VLTGame& game, const QString& reason);
    void Share(const VLTGame& game);
    void Arm();
    // Mouse: the control under a canvas point (focus and card index), and the overlay choice.
    std::optional<std::pair<int, int>> HitAt(QPointF point) const;
    std::optional<int> ChoiceAt(QPointF point) const;

    std::unique_ptr<VLTCatalogServices> Services;
    QString Base;
    VLTCatalogState State;
    VLTCatalogHits Hits;
    std::optional<QString> Notice;
    QRgb NoticeColor = 0;
    int NoticeGeneration = 0;
    std::map<QString, VLTDownload*> Downloads; // by gameId; children of the view
    QHash<QString, QString> Errors;
    // Package metadata by "path:modification time"; nothing when the package has none.
    QHash<QString, std::optional<VLTZipInfo>> ZipInfos;
    QSet<QString> ZipInfoLoading;
    QHash<QString, VLTRating> Ratings;
    QNetworkAccessManager* Network;
};
