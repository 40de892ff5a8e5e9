// The application's words in the player's language: every text it shows goes through Qt's
// translation, so a language is added by dropping its compiled file ("veltrano_de.qm", made by
// lrelease from a .ts file that lupdate writes) into the resource folder's "translations"
// folder, without touching the code.
#pragma once

#include <QLocale>
#include <QString>

// Loads the translation for `locale` from `folder` when there is one, with Qt's own words for
// the same language (its dialogs' and network errors' texts), and makes that language the one
// dates are written in. Without a translation everything stays English, dates included, so no
// screen mixes two languages. True when a translation was loaded.
bool VLTInstallTranslations(const QString& folder, const QLocale& locale = QLocale::system());
