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

// Runs one statement with its values bound in order, prepared for this one use; false on any
// failure. For the schema, whose statements are run once.
bool run(QSqlQuery& query, const QString& sql, const QVariantList& values = {});

// Runs a prepared statement with these values bound in order.
bool exec(QSqlQuery& prepared, const QVariantList& values);

// The error of the query's last statement, logged once. The statement is named by its first
// words only: its values may be secrets (token digests, password hashes).
StorageError failure(const QSqlQuery& query, const QSqlDatabase& database);

} // namespace hub::sql

// Runs one statement of a Storage call as `name`, a statement prepared once for the connection
// and lent to this call (Storage::Lent); on failure the call returns the logged error at once.
#define HUB_RUN(name, statement, ...)                                                                        \
    Lent name##Lent(*this, statement);                                                                       \
    QSqlQuery& name = name##Lent.query();                                                                    \
    if (!name##Lent.exec(__VA_ARGS__)) return hub::sql::failure(name, Database)
