// Set-up's view of apt (scripts/apt-progress.sh) under each awk Debian can have as `awk`:
// every progress line must show while apt still writes, not when its output ends.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

// A line of apt's output, and what set-up shows for it ("" for nothing but the log).
struct Step {
    const char* apt;
    const char* shown;
};

constexpr Step steps[] = {
    {"Reading package lists...", ""},
    {"dlstatus:1:0.5:Retrieving file 1 of 40", "setup:   downloading, 0 %"},
    {"dlstatus:2:9.9:Retrieving file 2 of 40", ""},
    {"Get:1 http://deb.debian.org/debian bookworm/main amd64 fluxbox 1.3.7-1 [1,010 kB]", ""},
    {"dlstatus:5:12.5:Retrieving file 5 of 40", "setup:   downloading, 10 %"},
    {"dlstatus:20:57.0:Retrieving file 20 of 40", "setup:   downloading, 50 %"},
    {"dlstatus:21:51.0:Retrieving file 21 of 40", ""},
    {"Waiting for cache lock: Could not get lock /var/lib/dpkg/lock-frontend",
     "setup:   waiting for another apt or dpkg to finish"},
    {"Waiting for cache lock: Could not get lock /var/lib/dpkg/lock-frontend", ""},
    {"pmstatus:dpkg-exec:0.0:Running dpkg", "setup:   installing, 0 %"},
    {"Selecting previously unselected package fluxbox.", ""},
    {"pmstatus:fluxbox:33.3:Installing fluxbox (amd64)", "setup:   installing, 30 %"},
    {"pmstatus:fluxbox:100:Installed fluxbox (amd64)", "setup:   installing, 100 %"},
};

// Long enough for any machine to pass a line on; only a filter that holds lines back
// until its input ends waits this long.
constexpr auto line_limit = std::chrono::seconds(60);

// The filter run with `awk` on PATH meaning the given program, fed through a pipe that
// stays open until close_input().
class Filter {
   public:
    Filter(const std::string& awk_dir, const std::string& log) {
        // A filter that ended early fails the test by what it showed, not by a signal.
        signal(SIGPIPE, SIG_IGN);
        int in[2];
        int out[2];
        if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        for (const int fd : {in[0], in[1], out[0], out[1]}) {
            posix_spawn_file_actions_addclose(&actions, fd);
        }
        const std::string script = std::string(BUTTONS_SOURCE_DIR) + "/scripts/apt-progress.sh";
        const char* const path = std::getenv("PATH");
        std::vector<std::string> env{"PATH=" + awk_dir + ":" + (path ? path : "/usr/bin:/bin")};
        for (char** e = environ; *e != nullptr; ++e) {
            if (std::string(*e).rfind("PATH=", 0) != 0) env.emplace_back(*e);
        }
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::vector<std::string> args{"sh", script, log};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int spawned = posix_spawnp(&pid_, "sh", &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        input_ = in[1];
        output_ = out[0];
        if (spawned != 0) throw std::runtime_error("could not start sh");
    }
    Filter(const Filter&) = delete;
    Filter& operator=(const Filter&) = delete;
    ~Filter() {
        close_input();
        if (output_ >= 0) close(output_);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }

    void write_line(const std::string& line) {
        const std::string all = line + "\n";
        ASSERT_EQ(write(input_, all.data(), all.size()), static_cast<ssize_t>(all.size()));
    }

    // The next line the filter shows, or nothing when none came within the limit or its
    // output ended.
    std::optional<std::string> read_line(std::chrono::seconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        for (;;) {
            const size_t end = pending_.find('\n');
            if (end != std::string::npos) {
                std::string line = pending_.substr(0, end);
                pending_.erase(0, end + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            if (left.count() <= 0) return std::nullopt;
            pollfd ready{output_, POLLIN, 0};
            const int polled = poll(&ready, 1, static_cast<int>(left.count()));
            if (polled < 0 && errno == EINTR) continue;
            if (polled <= 0) return std::nullopt;
            char buffer[512];
            const ssize_t got = read(output_, buffer, sizeof buffer);
            if (got <= 0) return std::nullopt;
            pending_.append(buffer, static_cast<size_t>(got));
        }
    }

    void close_input() {
        if (input_ >= 0) close(input_);
        input_ = -1;
    }

    // What the filter shows after its input ends, up to the end of its output.
    std::string rest() {
        close_input();
        std::string shown;
        while (const std::optional<std::string> line = read_line(line_limit)) {
            shown += *line + "\n";
        }
        return shown + pending_;
    }

    // The filter's exit status, once it has ended.
    int status() {
        close_input();
        int raw = 0;
        waitpid(pid_, &raw, 0);
        pid_ = -1;
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }

   private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string pending_;
};

// A folder of the test's own, removed with everything in it.
class TempDir {
   public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "apt-progress-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

   private:
    std::string path_;
};

std::string program_on_path(const std::string& name) {
    for (const char* dir : {"/usr/bin", "/bin"}) {
        const std::string path = std::string(dir) + "/" + name;
        if (access(path.c_str(), X_OK) == 0) return path;
    }
    return "";
}

class AptProgressTest : public ::testing::TestWithParam<const char*> {};

TEST_P(AptProgressTest, ShowsEachLineAsAptWritesItAndLogsTheRest) {
    const std::string awk = program_on_path(GetParam());
    if (awk.empty()) GTEST_SKIP() << GetParam() << " is not installed";
    const TempDir dir;
    ASSERT_EQ(symlink(awk.c_str(), (dir.path() + "/awk").c_str()), 0);
    const std::string log = dir.path() + "/setup.log";

    Filter filter(dir.path(), log);
    std::string logged;
    for (const Step& step : steps) {
        filter.write_line(step.apt);
        const std::string apt = step.apt;
        if (apt.rfind("dlstatus:", 0) != 0 && apt.rfind("pmstatus:", 0) != 0) {
            logged += apt + "\n";
        }
        if (*step.shown == '\0') continue;
        // The input stays open: a line that comes only at its end comes too late, and the
        // lines after it would each wait out the limit in vain.
        ASSERT_EQ(filter.read_line(line_limit), std::optional<std::string>(step.shown))
            << "after apt wrote \"" << step.apt << "\", with its output still open";
    }
    EXPECT_EQ(filter.rest(), "");
    EXPECT_EQ(filter.status(), 0);
    std::ifstream in(log);
    std::stringstream written;
    written << in.rdbuf();
    EXPECT_EQ(written.str(), logged);
}

// Debian's awks: mawk (its default), gawk and original-awk, each when installed.
INSTANTIATE_TEST_SUITE_P(DebianAwks, AptProgressTest,
                         ::testing::Values("mawk", "gawk", "original-awk"), [](const auto& info) {
                             std::string name = info.param;
                             for (char& c : name) {
                                 if (c == '-') c = '_';
                             }
                             return name;
                         });

}  // namespace
