// What every area of the hub works with: its options, storage, tokens and the site's catalog.
#pragma once

#include "server/catalog.h"
#include "server/hub_options.h"
#include "server/storage.h"
#include "server/tokens.h"

#include <QObject>

namespace hub {

struct HttpRequest;

struct HubContext {
    HubOptions options;
    Storage& storage;
    Tokens tokens;
    Catalog catalog;
    // Work that finishes later (password hashing) reports back through this object's thread.
    QObject* owner;

    // Where limits that must hold across hubs count: the database when several hubs can share
    // it (PostgreSQL); none for SQLite, which one hub has to itself, so it counts in memory.
    Storage* shared() const { return options.database.driver == "QPSQL" ? &storage : nullptr; }
};

// The account of a request's "Authorization: Bearer" access token: none when there is no valid
// token, its account is gone or its password changed since; an error when storage failed.
Stored<std::optional<User>> signedInUser(const HttpRequest& request, HubContext& hub);

} // namespace hub
