/*
 * Hashes and verifies passwords with libsodium's crypto_pwhash string format, which carries its
 * own salt and parameters. hashOffLoop feeds one process-wide queue. At most HashThreads tasks run
 * on the pool, and the rest wait up to HashQueueLimit. Each result is posted back to the
 * application object's thread. There it lowers the running count, runs done if the context still
 * exists, and lets next start waiting tasks.
 */
#include "server/passwords.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <deque>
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

namespace {

struct Task {
    // A QPointer turns null once the object is deleted, and done and next test for that.
    QPointer<QObject> context;
    std::function<bool()> wanted;
    std::function<QString()> work;
    std::function<void(QString)> done;
};

// Touched on the event loop only: the threads get one task at a time and report back there.
struct Queue {
    QThreadPool pool;
    std::deque<Task> waiting;
    int running = 0;

    Queue() { pool.setMaxThreadCount(HashThreads); }

    void start(Task task) {
        // running goes up here and down only in the queued lambda, so it changes only on the event
        // loop.
        ++running;
        pool.start([this, task = std::move(task)] {
            QString result = task.work();
            // The application object outlives every task; the context is looked at on its thread.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [this, task, result] {
                    --running;
                    if (task.context) task.done(result);
                    next();
                },
                Qt::QueuedConnection);
        });
    }

    void next() {
        // Tasks whose context is gone, or that wanted refuses, are dropped without running, and
        // the loop goes on. With one running and three waiting where the first's context is gone,
        // the second starts and the third keeps waiting.
        while (running < HashThreads && !waiting.empty()) {
            Task task = std::move(waiting.front());
            waiting.pop_front();
            if (task.context && task.wanted()) start(std::move(task));
        }
    }
};

Queue& queue() {
    static Queue* instance = new Queue; // lives as long as the process: tasks may outlast main()
    return *instance;
}

} // namespace

bool hashOffLoop(QObject* context, std::function<bool()> wanted, std::function<QString()> work,
                 std::function<void(QString)> done) {
    Queue& hashing = queue();
    Task task{context, std::move(wanted), std::move(work), std::move(done)};
    // A task that finds a free slot starts at once, so wanted is asked only of tasks that waited.
    if (hashing.running < HashThreads) {
        hashing.start(std::move(task));
        return true;
    }
    // The bound counts waiting tasks only: 2 running plus 32 waiting are accepted, and the 35th is
    // refused.
    if (qsizetype(hashing.waiting.size()) >= HashQueueLimit) return false;
    hashing.waiting.push_back(std::move(task));
    return true;
}

} // namespace hub
