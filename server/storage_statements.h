// How Storage runs its statements, shared by the files that implement it (storage*.cpp); nothing
// outside them includes this.
#pragma once

#include "server/stored.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantList>

namespace hub::sql {

inline qint64 now() {
    return QDateTime::currentSecsSinceEpoch();
}

// Runs one statement with its values bound in order; false on any failure.
bool run(QSqlQuery& query, const QString& sql, const QVariantList& values = {});

// The error of the query's last statement, logged once. The statement is named by its first
// words only: its values may be secrets (token digests, password hashes).
StorageError failure(const QSqlQuery& query, const QSqlDatabase& database);

} // namespace hub::sql

// Runs one statement of a Storage call on its `query`; on failure the call returns the logged
// error at once.
#define HUB_RUN(statement, ...)                                                                              \
    if (!hub::sql::run(query, statement, __VA_ARGS__)) return hub::sql::failure(query, Database)
