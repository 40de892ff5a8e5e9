// The games of the site's catalog.json, as the hub needs them: which identifiers exist (ratings
// and reports name a game of the catalog) and what a game's page shows. The document is read
// again whenever the file changes, so an operator can publish a game without a restart.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace hub {

struct CatalogGame {
    QString id;
    QString title;
    QString author;
    QString genre;
    QString version;
    QString description;
    QString controls;
    qint64 year = 0;
    QString cover;           // relative to the site folder, as in the document
    QStringList screenshots; // likewise
};

// The games of a catalog document that the application accepts too: an object with a `games`
// array whose members have an identifier of lower-case letters, digits, "_" and "-" and a
// 64-character digest. An unusable document gives no games.
QList<CatalogGame> parseCatalog(const QByteArray& document);

class Catalog {
  public:
    explicit Catalog(QString file);
    const QList<CatalogGame>& games();
    const CatalogGame* find(const QString& id);

  private:
    void refresh();

    QString File;
    QDateTime Modified;
    qint64 Size = -1;
    QList<CatalogGame> Games;
};

} // namespace hub
