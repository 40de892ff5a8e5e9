// Writes a zip archive of whole files held in memory, each deflated (or stored when deflating
// does not make it smaller), with fixed times so that the same inputs give the same bytes.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

struct ZipEntry {
    QString name;
    QByteArray data;
};

QByteArray makeZip(const QList<ZipEntry>& entries);
