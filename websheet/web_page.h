// The page of the web sheet: it may load and run, but nothing takes the player anywhere else.
// Until a load has succeeded every navigation is allowed (the page and the redirects on
// the way to it); afterwards only embedded frames may navigate, so a followed link, a form or a
// script changing the location is cancelled and the page stays. No new window ever opens, and
// downloads are refused.
#pragma once

#include <QWebEnginePage>

class VLTWebPage : public QWebEnginePage {
    Q_OBJECT
  public:
    VLTWebPage(QWebEngineProfile* profile, QObject* parent);

    bool loaded() const { return loaded_; }

  protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;

  private:
    bool loaded_ = false;
};

// A private, off-the-record profile whose user agent names the application ("VeltranoApp") and
// which refuses every download.
QWebEngineProfile* VLTWebProfile(QObject* parent);
