// HTTP sessions that are gone before the application object is. Deleting a session aborts what it
// still has in flight; Qt's network thread then frees what those requests hold, but only while the
// application object still stands: a session left to be deleted as one of the application's
// children, after the last event loop, leaks the requests that were still running.
#pragma once

class QNetworkAccessManager;

namespace VLTNetwork {

// A new session on the calling (main) thread. The caller deletes it when done with it; one still
// alive when the application object starts to go is deleted then, first of all.
QNetworkAccessManager* newSession();

} // namespace VLTNetwork
