// A loopback HTTP server for the faults a real web server does not produce on request: whatever
// it is asked, it sends a fixed answer in pieces with a pause between them, then closes the
// connection, goes silent until it is destroyed, or sends its last piece again and again for as
// long as the client reads (an answer without end). One connection at a time.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class FaultServer {
  public:
    enum class Ending { Close, Silence, Endless };

    FaultServer(std::vector<std::string> pieces, std::chrono::milliseconds pause, Ending ending);
    ~FaultServer();
    FaultServer(const FaultServer&) = delete;
    FaultServer& operator=(const FaultServer&) = delete;

    // "http://127.0.0.1:<port>/" followed by `path`.
    std::string Url(const std::string& path) const;
    // The head of every request received so far (request line and header lines).
    std::vector<std::string> Requests() const;

  private:
    void Serve();
    void Answer(int client);
    void Repeat(int client, const std::string& piece) const;
    // False when the server is being destroyed.
    bool Wait(int socket, std::chrono::milliseconds timeout) const;

    const std::vector<std::string> Pieces;
    const std::chrono::milliseconds Pause;
    const Ending End;
    int Listener = -1;
    int Port = 0;
    int StopPipe[2] = {-1, -1};
    mutable std::mutex RequestsMutex;
    std::vector<std::string> Heads;
    std::thread Thread;
};

// An HTTP/1.1 response head with the given status line and Content-Length, ending in a blank line.
std::string ResponseHead(const std::string& status, size_t contentLength);

} // namespace testing_support
