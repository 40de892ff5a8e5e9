#include "websheet/web_page.h"

#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>

VLTWebPage::VLTWebPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {
    // Only a page that loaded is locked in place; after a failed load the page itself (or the
    // player's retry) may still load it.
    connect(this, &QWebEnginePage::loadFinished, this, [this](bool ok) { loaded_ = loaded_ || ok; });
}

bool VLTWebPage::acceptNavigationRequest(const QUrl&, NavigationType, bool isMainFrame) {
    return !loaded_ || !isMainFrame;
}

QWebEnginePage* VLTWebPage::createWindow(WebWindowType) {
    return nullptr;
}

QWebEngineProfile* VLTWebProfile(QObject* parent) {
    // Without a storage name the profile keeps nothing on disk: no cookies or cache outlive the sheet.
    auto* profile = new QWebEngineProfile(parent);
    profile->setHttpUserAgent(profile->httpUserAgent() + " VeltranoApp");
    QObject::connect(profile, &QWebEngineProfile::downloadRequested, profile,
                     [](QWebEngineDownloadRequest* download) { download->cancel(); });
    return profile;
}
