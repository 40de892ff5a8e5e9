// Loopback ports for the real peers the tests start (nginx, PostgreSQL).
#pragma once

namespace testing_support {

// A port the kernel has just handed out for loopback; the peer binds it a moment later (and a
// fixture tries another when the peer finds it taken in between).
int FreeLoopbackPort();
// Whether something accepts TCP connections on 127.0.0.1:`port`.
bool AcceptsOnLoopback(int port);

} // namespace testing_support
