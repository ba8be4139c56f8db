#pragma once

#include <dirent.h>
#include <sys/types.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace decolor::testing {

/// A process as /proc shows it: its state letter ('Z' for one that ended and was not reaped yet,
/// 0 for none) and its process group.
struct ProcessEntry {
  char state = 0;
  long group = 0;
};

inline ProcessEntry processEntry(const std::string& pid) {
  ProcessEntry entry;
  std::ifstream stat("/proc/" + pid + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return entry;
  // After "pid (name)": state, parent, process group.
  const std::size_t nameEnd = line.rfind(')');
  if (nameEnd == std::string::npos) return entry;
  long parent = 0;
  std::istringstream fields(line.substr(nameEnd + 1));
  fields >> entry.state >> parent >> entry.group;
  return entry;
}

/// Whether the process `pid` still runs (or is stopped): it exists and has not ended.
inline bool isRunning(pid_t pid) {
  const char state = processEntry(std::to_string(pid)).state;
  return state != 0 && state != 'Z' && state != 'X';
}

/// The processes of process group `group` that still run.
inline std::vector<pid_t> runningMembersOf(pid_t group) {
  std::vector<pid_t> members;
  DIR* processes = opendir("/proc");
  while (const dirent* entry = processes != nullptr ? readdir(processes) : nullptr) {
    const pid_t pid = static_cast<pid_t>(std::atol(entry->d_name));
    if (pid > 0 && processEntry(entry->d_name).group == group && isRunning(pid)) {
      members.push_back(pid);
    }
  }
  if (processes != nullptr) closedir(processes);
  return members;
}

/// The processes of `group` and of `processes` still running after a few seconds: a process sent
/// SIGKILL goes on for a moment, so they are given time to end; none at all is the passing case.
inline std::vector<pid_t> stillRunningLater(pid_t group, const std::vector<pid_t>& processes = {}) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (;;) {
    std::vector<pid_t> running = group > 0 ? runningMembersOf(group) : std::vector<pid_t>{};
    for (pid_t process : processes) {
      if (isRunning(process) && processEntry(std::to_string(process)).group != group) {
        running.push_back(process);
      }
    }
    if (running.empty() || std::chrono::steady_clock::now() > deadline) return running;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace decolor::testing
