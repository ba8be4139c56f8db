#pragma once

#include <dirent.h>
#include <sys/types.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace decolor::testing {

/// The processes of process group `group` that have not ended (a zombie has), from /proc.
inline std::vector<pid_t> runningMembersOf(pid_t group) {
  std::vector<pid_t> members;
  DIR* processes = opendir("/proc");
  while (const dirent* entry = processes != nullptr ? readdir(processes) : nullptr) {
    std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // After "pid (name)": state, parent, process group.
    const std::size_t nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos) continue;
    char state = 0;
    long parent = 0;
    long processGroup = 0;
    std::istringstream fields(line.substr(nameEnd + 1));
    fields >> state >> parent >> processGroup;
    if (processGroup == group && state != 'Z' && state != 'X') {
      members.push_back(static_cast<pid_t>(std::atol(entry->d_name)));
    }
  }
  if (processes != nullptr) closedir(processes);
  return members;
}

}  // namespace decolor::testing
