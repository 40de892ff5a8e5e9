// The label of the catalog header's account button: the first word of the profile's name (else
// its nickname), cut at "@" so an email-like nickname shows only its user part, shortened to 13
// characters and "…" from 15 characters on; "Account" when that leaves nothing, "Sign in" when
// nobody is signed in.
#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

QString VLTAccountButtonLabel(const std::optional<QJsonObject>& profile);
