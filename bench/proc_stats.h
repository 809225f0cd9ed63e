// What /proc tells of a process, for the benchmarks.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace bench {

// User plus system CPU time of a process, in seconds.
inline double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(content.substr(content.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i == 14 || i == 15) ticks += std::stol(field);
    return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The times the process's threads were switched out (woken and slept
// again), voluntarily or not, summed over its threads.
inline long contextSwitches(pid_t pid) {
    long total = 0;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks)) {
        std::ifstream status(task.path() / "status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                total += std::stol(line.substr(line.find(':') + 1));
    }
    return total;
}

// How many threads the process has.
inline long threads(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    long n = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator(tasks)) ++n;
    return n;
}

// Peak resident memory in kB, -1 when unknown.
inline long peakKb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// What a process's memory comes to (kB), from /proc/PID/smaps_rollup: its
// private pages (clean and dirty: mapped by it alone), the dirty ones among
// them, and its proportional share (Pss: each page divided among the
// processes that map it); -1 each when unknown.
struct Memory {
    long privateKb = -1, privateDirtyKb = -1, pssKb = -1;
};

inline Memory memory(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string line;
    long clean = -1, dirty = -1;
    Memory m;
    const auto field = [&](const char* name, long& into) {
        const std::string prefix = std::string(name) + ":";
        if (line.rfind(prefix, 0) == 0) into = std::stol(line.substr(prefix.size()));
    };
    while (std::getline(in, line)) {
        field("Pss", m.pssKb);
        field("Private_Clean", clean);
        field("Private_Dirty", dirty);
    }
    if (clean >= 0 && dirty >= 0) m.privateKb = clean + dirty, m.privateDirtyKb = dirty;
    return m;
}

// Whether the process has a file mapped whose path holds `name`.
inline bool maps(pid_t pid, const std::string& name) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    while (std::getline(in, line))
        if (line.find(name) != std::string::npos) return true;
    return false;
}

}  // namespace bench
