// The fields of the text files /proc keeps of a process, such as status and fdinfo/<fd>,
// which give each field a line of its own: its key, a colon, blanks and its value.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace xdrive {

// The value on the line of `key` (with its colon, "SigIgn:") in /proc/<pid>/<file>, blanks
// after the key left out; nothing when the process or the line is not there. Whole lines
// are read: values have any number of words ("Groups:" none or many, "VmRSS:" two).
std::optional<std::string> proc_field(pid_t pid, const std::string& file, const std::string& key);

}  // namespace xdrive
