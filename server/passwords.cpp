#include "server/passwords.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <sodium.h>

namespace hub {

QString hashPassword(const QByteArray& password) {
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password.constData(), static_cast<unsigned long long>(password.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return QString::fromLatin1(hash);
}

bool verifyPassword(const QString& hash, const QByteArray& password) {
    const QByteArray stored = hash.toLatin1();
    return crypto_pwhash_str_verify(stored.constData(), password.constData(),
                                    static_cast<unsigned long long>(password.size())) == 0;
}

void hashOffLoop(QObject* context, std::function<QString()> work, std::function<void(QString)> done) {
    // Two at a time: each hash takes 64 MiB, so a burst of sign-ins cannot exhaust memory.
    static QThreadPool* pool = [] {
        auto* created = new QThreadPool;
        created->setMaxThreadCount(2);
        return created;
    }();
    QPointer<QObject> target(context);
    pool->start([target, work = std::move(work), done = std::move(done)] {
        QString result = work();
        // The application object outlives every task; `target` is only looked at on its thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [target, done, result] {
                if (target) done(result);
            },
            Qt::QueuedConnection);
    });
}

} // namespace hub
