// The label font's file read whole, on files of every size up to the limit and one past
// it: every byte of each that fits, its last one included, and nothing of the one that
// does not.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "font/read_file.h"

namespace fs = std::filesystem;

namespace {

struct SizeCase {
    const char* name;
    std::uintmax_t size;
    FontFault fault;
};

void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadFileTest : public testing::TestWithParam<SizeCase> {
   protected:
    static void SetUpTestSuite() {
        std::string pattern = (fs::temp_directory_path() / "read-file-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    static void TearDownTestSuite() {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // A file of `size` bytes, sparse but for its last few, which hold `tail` (cut to size).
    static std::string made(const std::string& name, std::uintmax_t size, const std::string& tail) {
        const std::string path = dir_ + "/" + name;
        std::ofstream(path, std::ios::binary).close();
        fs::resize_file(path, size);
        const std::string end = tail.substr(0, static_cast<std::size_t>(size));
        std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
        out.seekp(static_cast<std::streamoff>(size - end.size()));
        out.write(end.data(), static_cast<std::streamsize>(end.size()));
        return path;
    }

    static inline std::string dir_;
};

TEST_P(ReadFileTest, ReadsAllOfAFileThatFitsAndNoneOfOneThatDoesNot) {
    const SizeCase& c = GetParam();
    const std::string tail = "the last bytes";
    const std::string path = made(c.name, c.size, tail);
    FontCheck check;
    const std::vector<unsigned char> bytes = read_font_file(path.c_str(), check);
    EXPECT_EQ(check.fault, c.fault);
    EXPECT_EQ(check.error, 0);
    if (c.fault != FontFault::none) {
        EXPECT_TRUE(bytes.empty());
        return;
    }
    ASSERT_EQ(bytes.size(), c.size);
    const std::size_t kept = std::min(tail.size(), bytes.size());
    EXPECT_EQ(std::string(bytes.end() - static_cast<long>(kept), bytes.end()),
              tail.substr(0, kept));
}

// The reads go in chunks of 64 KiB: sizes on either side of one, and of the limit.
constexpr SizeCase sizes[] = {
    {"empty", 0, FontFault::none},
    {"one_byte", 1, FontFault::none},
    {"a_chunk", 1 << 16, FontFault::none},
    {"a_chunk_and_a_byte", (1 << 16) + 1, FontFault::none},
    {"below_the_limit", font_file_limit - 1, FontFault::none},
    {"the_limit", font_file_limit, FontFault::none},
    {"past_the_limit", font_file_limit + 1, FontFault::too_large},
};

INSTANTIATE_TEST_SUITE_P(Sizes, ReadFileTest, testing::ValuesIn(sizes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
