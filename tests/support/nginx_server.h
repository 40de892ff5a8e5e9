// Debian's nginx, started on a free loopback port with a configuration of its own in a temporary
// folder, serving the files of one folder (with byte-range support) until the object is destroyed.
// Tests that need a real web server use it instead of a hand-written one.
#pragma once

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "tests/support/temporary_folder.h"

namespace testing_support {

class NginxServer {
  public:
    // `root` is the folder served at "/". `serverDirectives` go into the server block as they
    // stand, for special locations (for example "location /gone { return 404; }" or
    // "max_ranges 0;" for a server that answers range requests with the whole file).
    explicit NginxServer(const std::string& root, const std::string& serverDirectives = "");
    // A whole site (upstreams, maps, server blocks) as an operator writes it: `site` goes into the
    // http block as it stands, except that every "@LISTEN@" becomes this server's loopback address.
    struct Site {
        std::string text;
    };
    explicit NginxServer(const Site& site);
    ~NginxServer();
    NginxServer(const NginxServer&) = delete;
    NginxServer& operator=(const NginxServer&) = delete;

    int Port() const { return ServerPort; }
    // "http://127.0.0.1:<port>/" followed by `path`.
    std::string Url(const std::string& path = "") const;
    // The requests answered so far, one line each: "<method> <uri> <status> <range header or ->".
    std::vector<std::string> Requests() const;

  private:
    // Starts nginx on a free port with the http block's contents `http(port)`.
    void Start(const std::function<std::string(int port)>& http);

    TemporaryFolder Work;
    int ServerPort = 0;
    pid_t Process = -1;
};

} // namespace testing_support
