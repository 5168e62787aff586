// A field of a /proc file, read line by line.
#include "proc_field.h"

#include <fstream>

namespace xdrive {

std::optional<std::string> proc_field(pid_t pid, const std::string& file, const std::string& key) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
    for (std::string line; std::getline(in, line);) {
        if (line.compare(0, key.size(), key) != 0) continue;
        const std::size_t value = line.find_first_not_of(" \t", key.size());
        return value == std::string::npos ? std::string() : line.substr(value);
    }
    return std::nullopt;
}

}  // namespace xdrive
