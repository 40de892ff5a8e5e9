#include "online/account_store.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QTimer>
#include <memory>
#include <qt6keychain/keychain.h>

#include "catalog/library.h"
#include "config/configuration.h"
#include "online/atomic_file.h"
#include "online/http_exchange.h"
#include "online/identity_token.h"

namespace {

constexpr const char* kTokenKeys[] = {"id_token", "access_token", "refresh_token"};
// A keyring that has not answered by then counts as absent: a Secret Service that D-Bus tries to
// start and never comes up would otherwise hold up every sign-in for the bus's own 25 seconds.
constexpr int kKeyringPatienceMs = 2000;
const QString kKeyringService = "Veltrano";

QString KeyringKey() {
    // One entry per account file, so a second account file (another profile, a test) never reads
    // the tokens of the first.
    return "account tokens " + VLTAccountStore::path();
}

bool HoldsTokens(const QJsonObject& account) {
    for (const char* key : kTokenKeys)
        if (account.contains(key)) return true;
    return false;
}

// Starts `job` and calls `done(ok)` on the main thread exactly once: when the job succeeds or
// fails, or when the keyring has not answered within its patience.
void RunKeyringJob(QKeychain::Job* job, std::function<void(QKeychain::Job*, bool)> done) {
    auto answered = std::make_shared<bool>(false);
    auto finish = std::make_shared<std::function<void(QKeychain::Job*, bool)>>(std::move(done));
    job->setInsecureFallback(false);
    QObject::connect(job, &QKeychain::Job::finished, job, [answered, finish](QKeychain::Job* finished) {
        if (*answered) return;
        *answered = true;
        (*finish)(finished, finished->error() == QKeychain::NoError);
    });
    QTimer::singleShot(kKeyringPatienceMs, QCoreApplication::instance(), [answered, finish] {
        if (*answered) return;
        *answered = true;
        (*finish)(nullptr, false);
    });
    job->start();
}

void WarnUnencrypted() {
    static bool warned = false;
    if (warned) return;
    warned = true;
    qWarning("veltrano: no keyring answered; the account's tokens are stored unencrypted in %s",
             qPrintable(VLTAccountStore::path()));
}

bool WriteFile(const QJsonObject& account) {
    return VLTAtomicFile::Write(VLTAccountStore::path(),
                                QJsonDocument(account).toJson(QJsonDocument::Compact), 0600);
}

} // namespace

QString VLTAccountStore::path() {
    const QString chosen = VLTConfig().account.value_or(QString());
    return !chosen.isEmpty() ? chosen : VLTLibrary::supportDir() + "/account.json";
}

std::optional<QJsonObject> VLTAccountStore::readFile() {
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return VLTIdentityToken::Answer(file.readAll());
}

void VLTAccountStore::load(Loaded done) {
    std::optional<QJsonObject> account = readFile();
    if (!account || HoldsTokens(*account) || !account->value("profile").isObject()) return done(account);
    auto* job = new QKeychain::ReadPasswordJob(kKeyringService);
    job->setKey(KeyringKey());
    RunKeyringJob(job, [account = *account, done = std::move(done)](QKeychain::Job* finished,
                                                                    bool ok) mutable {
        if (ok) {
            const auto tokens =
                VLTIdentityToken::Answer(static_cast<QKeychain::ReadPasswordJob*>(finished)->binaryData());
            for (const char* key : kTokenKeys)
                if (tokens && tokens->value(key).isString()) account.insert(key, tokens->value(key));
        }
        done(account);
    });
}

void VLTAccountStore::save(const QJsonObject& account, std::function<void(bool saved)> done) {
    QJsonObject tokens;
    QJsonObject rest = account;
    for (const char* key : kTokenKeys)
        if (account.contains(key)) tokens.insert(key, rest.take(key));
    auto* job = new QKeychain::WritePasswordJob(kKeyringService);
    job->setKey(KeyringKey());
    job->setBinaryData(QJsonDocument(tokens).toJson(QJsonDocument::Compact));
    RunKeyringJob(job, [account, rest, done = std::move(done)](QKeychain::Job*, bool ok) {
        if (ok) return done(WriteFile(rest));
        WarnUnencrypted();
        done(WriteFile(account));
    });
}

namespace {

QString ForgetNotePath() {
    return VLTAccountStore::path() + ".forget";
}

void DeleteKeyringEntry() {
    auto* job = new QKeychain::DeletePasswordJob(kKeyringService);
    job->setKey(KeyringKey());
    RunKeyringJob(job, [](QKeychain::Job* finished, bool ok) {
        // Deleted, or there was nothing to delete: the note has done its work.
        if (ok || (finished && finished->error() == QKeychain::EntryNotFound))
            QFile::remove(ForgetNotePath());
    });
}

} // namespace

void VLTAccountStore::remove() {
    // The note first: tokens left in a keyring that did not answer are deleted at the next start.
    VLTAtomicFile::Write(ForgetNotePath(), {}, 0600);
    QFile::remove(path());
    DeleteKeyringEntry();
}

void VLTAccountStore::forgetLeftovers() {
    if (!QFile::exists(ForgetNotePath())) return;
    if (QFile::exists(path())) return void(QFile::remove(ForgetNotePath()));
    DeleteKeyringEntry();
}
