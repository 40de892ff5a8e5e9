/*
 * Runs one foreground nginx on a free loopback port, stopped by SIGTERM when the object goes. Both
 * constructors give Start a function that builds the site part of the http block for a given port.
 * Start writes the whole configuration into the work folder, spawns nginx and polls until the port
 * accepts, trying a new port when nginx exits first. Requests reads the access log, whose line
 * format the configuration fixes.
 */
#include "tests/support/nginx_server.h"

#include "tests/support/loopback_port.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace testing_support {

namespace {

// A non-blocking wait: true only once the child has ended, which also reaps it.
bool Exited(pid_t process) {
    int status = 0;
    return waitpid(process, &status, WNOHANG) == process;
}

} // namespace

NginxServer::NginxServer(const std::string& root, const std::string& serverDirectives) {
    Start([&](int port) {
        return "  server {\n    listen 127.0.0.1:" + std::to_string(port) + ";\n    root " + root +
               ";\n    " + serverDirectives + "\n  }\n";
    });
}

NginxServer::NginxServer(const Site& site) {
    Start([&](int port) {
        std::string text = site.text;
        const std::string address = "127.0.0.1:" + std::to_string(port);
        for (size_t at; (at = text.find("@LISTEN@")) != std::string::npos;)
            text.replace(at, 8, address);
        return text;
    });
}

void NginxServer::Start(const std::function<std::string(int port)>& http) {
    // One process in the foreground (no master, no daemon): it runs as the test's own user, so it
    // can read a private temporary folder, and stopping it is one signal.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Each attempt takes a fresh port and rewrites the configuration with it.
        ServerPort = FreeLoopbackPort();
        const std::string work = Work.Path().string();
        // The pid file, logs and temporary paths all sit in the work folder, so nginx writes
        // nothing elsewhere; the log format is what Requests returns line by line.
        WriteFile(Work.File("nginx.conf"),
                  "daemon off;\nmaster_process off;\nworker_processes 1;\npid " + work +
                      "/nginx.pid;\n"
                      "error_log " +
                      work +
                      "/error.log;\n"
                      "events { worker_connections 4096; }\n"
                      "http {\n"
                      "  log_format requests '$request_method $request_uri $status $http_range';\n"
                      "  access_log " +
                      work +
                      "/access.log requests;\n"
                      "  client_body_temp_path " +
                      work + "/body;\n  proxy_temp_path " + work +
                      "/proxy;\n"
                      "  fastcgi_temp_path " +
                      work + "/fastcgi;\n  uwsgi_temp_path " + work +
                      "/uwsgi;\n"
                      "  scgi_temp_path " +
                      work +
                      "/scgi;\n"
                      "  types { image/png png; application/json json; application/zip zip; }\n"
                      "  default_type application/octet-stream;\n" +
                      http(ServerPort) + "}\n");
        const std::string configuration = Work.File("nginx.conf");
        const std::string errors = Work.File("error.log");
        // "-p" sets the prefix and "-e" the error log, so startup errors land in the work folder
        // too.
        const char* arguments[] = {"nginx",      "-c", configuration.c_str(), "-p",
                                   work.c_str(), "-e", errors.c_str(),        nullptr};
        if (posix_spawn(&Process, "/usr/sbin/nginx", nullptr, nullptr, const_cast<char**>(arguments),
                        environ) != 0)
            throw std::runtime_error("cannot start /usr/sbin/nginx (is the nginx-light package installed?)");
        // Generous: on a loaded machine nginx can take seconds to come up.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Polls every 10 ms until the port accepts, nginx exits, or 60 seconds pass.
        while (std::chrono::steady_clock::now() < giveUp) {
            if (AcceptsOnLoopback(ServerPort)) return;
            if (Exited(Process)) break; // most likely the port was taken in between: try another
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!Exited(Process)) {
            kill(Process, SIGKILL);
            waitpid(Process, nullptr, 0);
        }
        // Marks that no nginx runs before the next attempt.
        Process = -1;
    }
    // After five failed attempts the error log goes into the message.
    throw std::runtime_error("nginx did not start: " + ReadFile(Work.File("error.log")));
}

NginxServer::~NginxServer() {
    // -1 means no nginx was left running.
    if (Process <= 0) return;
    kill(Process, SIGTERM);
    waitpid(Process, nullptr, 0);
}

std::string NginxServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(ServerPort) + "/" + path;
}

std::vector<std::string> NginxServer::Requests() const {
    std::vector<std::string> lines;
    // One line per answered request, in the "requests" format: method, URI, status, Range header.
    std::istringstream log(ReadFile(Work.File("access.log")));
    for (std::string line; std::getline(log, line);)
        lines.push_back(line);
    return lines;
}

} // namespace testing_support
