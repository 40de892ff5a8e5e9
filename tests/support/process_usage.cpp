/*
 * Measures this process from /proc: resident memory and one thread's CPU time. DescriptorFill
 * lowers the open-files soft limit to a given count, then opens /dev/null until no descriptor is
 * left; its destructor closes them and restores the limit.
 */
#include "tests/support/process_usage.h"

#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace testing_support {

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

double ThreadCpuSeconds(pid_t thread) {
    std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name may hold spaces; the fields after it are counted from its closing bracket.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long long user = 0, system = 0;
    // The field after ")" is field 3; fields 14 and 15 hold user and system time in clock ticks.
    for (int index = 3; fields >> field; ++index) {
        if (index == 14) user = std::stoll(field);
        if (index == 15) {
            system = std::stoll(field);
            break;
        }
    }
    return double(user + system) / double(sysconf(_SC_CLK_TCK));
}

DescriptorFill::DescriptorFill(long limit) {
    getrlimit(RLIMIT_NOFILE, &Before);
    // Only ever lowers the limit, never raises it.
    if (Before.rlim_cur > rlim_t(limit)) {
        rlimit lower = Before;
        lower.rlim_cur = rlim_t(limit);
        setrlimit(RLIMIT_NOFILE, &lower);
    }
    // O_CLOEXEC keeps these descriptors out of any child started meanwhile.
    for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
        Taken.push_back(fd);
}

DescriptorFill::~DescriptorFill() {
    for (const int fd : Taken)
        close(fd);
    setrlimit(RLIMIT_NOFILE, &Before);
}

} // namespace testing_support
