#include "screens/catalog_view.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QSaveFile>
#include <QThreadPool>
#include <QTimer>

#include "catalog/download.h"
#include "catalog/images.h"
#include "catalog/library.h"
#include "online/online_settings.h"
#include "screens/screen_style.h"

namespace {

constexpr int NoticeMilliseconds = 6000;
constexpr int CatalogTimeoutMilliseconds = 20000;

} // namespace

VLTCatalogView::VLTCatalogView(QWidget* parent, std::unique_ptr<VLTCatalogServices> services)
    : QWidget(parent), Services(std::move(services)), Base(VLTOnlineSettings::catalogBase()),
      Network(new QNetworkAccessManager(this)) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    LoadCatalog();
    LoadRatings();
}

VLTCatalogView::~VLTCatalogView() = default;

void VLTCatalogView::LoadCatalog() {
    QFile cached(VLTLibrary::catalogPath());
    if (cached.open(QIODevice::ReadOnly))
        if (const auto games = VLTGame::parse(cached.readAll(), Base)) State.showGames(*games);
    Notice = VLTCatalogTexts::LookingForGames;
    NoticeColor = VLTStyle::SecondaryText;
    ++NoticeGeneration;

    QNetworkRequest request(QUrl(Base + "catalog.json"));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(CatalogTimeoutMilliseconds);
    QNetworkReply* reply = Network->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        CatalogArrived(reply->readAll(), reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
    });
}

void VLTCatalogView::CatalogArrived(const QByteArray& data, int status) {
    const std::optional<QList<VLTGame>> games =
        !data.isEmpty() && status == 200 ? VLTGame::parse(data, Base) : std::nullopt;
    if (games) {
        // Replaced whole, so a crash mid-write never leaves half a catalog for the next start.
        QSaveFile file(VLTLibrary::catalogPath());
        if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size()) file.commit();
        Notice.reset();
        ++NoticeGeneration;
        State.showGames(*games);
    } else {
        Notice = State.allGames().isEmpty() ? VLTCatalogTexts::NoCatalog : VLTCatalogTexts::Offline;
        NoticeColor = VLTStyle::Gold;
        ++NoticeGeneration;
    }
    update();
}

void VLTCatalogView::ShowNotice(const QString& text, QRgb color) {
    Notice = text;
    NoticeColor = color;
    const int generation = ++NoticeGeneration;
    QTimer::singleShot(NoticeMilliseconds, this, [this, generation] {
        if (generation != NoticeGeneration) return;
        Notice.reset();
        update();
    });
}

void VLTCatalogView::LoadRatings() {
    Services->ratings([view = QPointer(this)](std::optional<QHash<QString, VLTRating>> ratings) {
        if (!view || !ratings) return;
        view->Ratings = *ratings;
        view->update();
    });
}

void VLTCatalogView::refresh() {
    LoadRatings();
    update();
}

VLTGameStatus VLTCatalogView::status(const VLTGame& game) const {
    VLTGameStatus status;
    status.installed = VLTLibrary::isInstalled(game);
    status.update = status.installed && VLTLibrary::hasUpdate(game);
    if (const auto found = Downloads.find(game.gameId); found != Downloads.end()) {
        status.downloading = true;
        status.checking = found->second->checking();
        status.done = found->second->done();
        status.total = found->second->total();
    }
    if (const auto error = Errors.constFind(game.gameId); error != Errors.constEnd()) status.error = *error;
    status.cardData = Services->cardHasData(game);
    status.cardSynced = status.cardData && Services->profile() && Services->cardSynced(game);
    return status;
}

VLTSelectionFacts VLTCatalogView::Facts() const {
    VLTSelectionFacts facts;
    facts.signedIn = Services->profile().has_value();
    if (const VLTGame* selected = game()) {
        const VLTGameStatus status = this->status(*selected);
        facts.installed = status.installed;
        facts.downloading = status.downloading;
        facts.cardData = status.cardData;
        facts.cardBackups = Services->cardBackups(*selected);
        facts.myStars = Ratings.value(selected->gameId).mine;
    }
    return facts;
}

const VLTZipInfo* VLTCatalogView::ZipInfo(const VLTGame& game) {
    const QString path = VLTLibrary::romPath(game);
    const QFileInfo file(path);
    const QString key =
        path + ":" + QString::number(file.lastModified().toMSecsSinceEpoch() / 1000.0, 'f', 6);
    if (const auto found = ZipInfos.constFind(key); found != ZipInfos.constEnd())
        return found->has_value() ? &**found : nullptr;
    if (ZipInfoLoading.contains(key)) return nullptr;
    ZipInfoLoading.insert(key);
    // Reading a package blocks; the answer comes back to the main thread.
    QThreadPool::globalInstance()->start([view = QPointer(this), key, path] {
        std::optional<VLTZipInfo> info = VLTZipInfo::read(path);
        QMetaObject::invokeMethod(QCoreApplication::instance(), [view, key, info = std::move(info)] {
            if (!view) return;
            view->ZipInfos.insert(key, info);
            view->ZipInfoLoading.remove(key);
            view->update();
        });
    });
    return nullptr;
}

VLTCatalogScene VLTCatalogView::Scene() {
    return VLTCatalogScene{
        .model = State.model(),
        .allGames = State.allGames(),
        .notice = Notice,
        .noticeColor = NoticeColor,
        .profile = Services->profile(),
        .status = [this](const VLTGame& game) { return status(game); },
        .rating = [this](const VLTGame& game) -> std::optional<VLTRating> {
            const auto found = Ratings.constFind(game.gameId);
            return found == Ratings.constEnd() ? std::nullopt : std::optional<VLTRating>(*found);
        },
        .package = [this](const VLTGame& game) { return ZipInfo(game); },
        .image = [this](const QString& url) { return VLTImages::image(url, this); },
    };
}

void VLTCatalogView::paintEvent(QPaintEvent*) {
    // The Delete and Clear card buttons follow the game's state as it changes (a download that
    // finishes, a card written by a game), not only when a command arrives.
    State.updateVisibility(Facts());
    QPainter painter(this);
    VLTCatalogPainter::paint(painter, QSizeF(size()), Scene(), Hits);
}

void VLTCatalogView::handleNav(VLTNav nav) {
    Perform(State.handleNav(nav, Facts()));
    State.keepSelectionVisible();
    update();
}

void VLTCatalogView::typeInSearch(const QString& text) {
    if (State.typeInSearch(text)) update();
}
