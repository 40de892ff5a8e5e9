#include "catalog/network_session.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QPointer>
#include <utility>
#include <vector>

namespace {

// Touched on the main thread only.
struct SessionList {
    std::vector<QPointer<QNetworkAccessManager>> sessions; // those deleted already are null
    bool registered = false; // DeleteSessions is among the application's post routines
};

SessionList& List() {
    static SessionList list;
    return list;
}

// Runs at the start of the application object's destructor, which then forgets its routines.
void DeleteSessions() {
    List().registered = false;
    for (const QPointer<QNetworkAccessManager>& session : std::exchange(List().sessions, {}))
        delete session.data();
}

} // namespace

QNetworkAccessManager* VLTNetwork::newSession() {
    SessionList& list = List();
    if (!list.registered) qAddPostRoutine(DeleteSessions);
    list.registered = true;
    auto& sessions = list.sessions;
    std::erase_if(sessions, [](const QPointer<QNetworkAccessManager>& session) { return session.isNull(); });
    return sessions.emplace_back(new QNetworkAccessManager).data();
}
