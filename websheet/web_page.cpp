#include "websheet/web_page.h"

#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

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
    // Pages rarely style their scroll bars: a light one over a dark page looks like another
    // product, so the sheet gives every page the application's dark bar.
    QWebEngineScript scrollbars;
    scrollbars.setName("veltrano-scrollbars");
    scrollbars.setInjectionPoint(QWebEngineScript::DocumentReady);
    scrollbars.setWorldId(QWebEngineScript::ApplicationWorld);
    scrollbars.setSourceCode(
        "(() => { const style = document.createElement('style');"
        " style.textContent = '::-webkit-scrollbar { width: 12px; height: 12px; background: #17152B; }"
        " ::-webkit-scrollbar-thumb { background: #3A3760; border-radius: 6px; border: 3px solid #17152B; }';"
        " (document.head || document.documentElement).appendChild(style); })();");
    profile->scripts()->insert(scrollbars);
    QObject::connect(profile, &QWebEngineProfile::downloadRequested, profile,
                     [](QWebEngineDownloadRequest* download) { download->cancel(); });
    return profile;
}
