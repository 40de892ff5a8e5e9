// What this process uses, read from /proc: the memory it holds, the processor time one of its
// threads has taken, and the descriptors it may still open. Attack tests check with these that
// what a hostile peer makes the program hold stays bounded.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>
#include <vector>

namespace testing_support {

// Resident memory of this process in KiB (VmRSS).
long ResidentKiB();
// Processor seconds (user and system) a thread of this process has used.
double ThreadCpuSeconds(pid_t thread);

// Takes every descriptor the process may still open (the soft limit brought down to `limit`
// first, when it is higher); gives them back, and the limit, when destroyed.
class DescriptorFill {
  public:
    explicit DescriptorFill(long limit);
    ~DescriptorFill();
    DescriptorFill(const DescriptorFill&) = delete;
    DescriptorFill& operator=(const DescriptorFill&) = delete;

  private:
    std::vector<int> Taken;
    rlimit Before{};
};

} // namespace testing_support
