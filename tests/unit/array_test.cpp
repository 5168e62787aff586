// The button array and its records: allocation, replacement, growth, release and heap
// failure of the array, and the records set one by one or all at once.
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>

#if defined(__SANITIZE_ADDRESS__)
#define BUTTONS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BUTTONS_ASAN 1
#endif
#endif
#if BUTTONS_ASAN
// The sanitizer runtime's own count; GCC ships no header that declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <climits>
#include <csignal>
#include <cstring>
#include <fstream>
#include <string>

#include "cbutton.h"
#include "layout.h"

namespace {

// Bytes the heap has handed out and not had back, whether from its arena or from its own
// mappings: a block that is not freed shows up as growth of this figure. Under
// AddressSanitizer the heap is the sanitizer's, and so is the count.
std::size_t heap_in_use() {
#if BUTTONS_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// 16 MiB: large beside anything else the test allocates meanwhile.
constexpr unsigned big_count = 1u << 20;

TEST(AllocCbuttonArray, GivesZeroFilledRecords) {
    CBUTTON* buttons = nullptr;
    alloc_cbutton_array(&buttons, 64);
    ASSERT_NE(buttons, nullptr);
    const CBUTTON zero{};
    for (unsigned i = 0; i < 64; ++i) {
        EXPECT_EQ(std::memcmp(&buttons[i], &zero, sizeof zero), 0) << "record " << i;
    }
    free_cbutton_array(&buttons);
}

TEST(AllocCbuttonArray, ReplacesTheArrayAlreadyHeldInsteadOfLeakingIt) {
    CBUTTON* buttons = nullptr;
    alloc_cbutton_array(&buttons, big_count);
    ASSERT_NE(buttons, nullptr);
    init_cbutton(&buttons[0], 1, 2, 3, 4);
    const std::size_t with_one = heap_in_use();

    alloc_cbutton_array(&buttons, big_count);
    ASSERT_NE(buttons, nullptr);
    EXPECT_LT(heap_in_use(), with_one + big_count) << "the first array was not released";
    EXPECT_EQ(buttons[0].x, 0) << "the new array is not zero-filled";
    free_cbutton_array(&buttons);
}

// The program's own use: the stairs first, then one record more for the full-window button.
TEST(ReallocCbuttonArray, GrowingKeepsTheFirstRecords) {
    CBUTTON* buttons = nullptr;
    alloc_cbutton_array(&buttons, stair_count);
    ASSERT_NE(buttons, nullptr);
    for (int i = 0; i < stair_count; ++i) {
        const CBUTTON s = stair_button(i);
        init_cbutton(&buttons[i], s.x, s.y, s.w, s.h);
    }

    realloc_cbutton_array(&buttons, total_button_count);
    ASSERT_NE(buttons, nullptr);
    const CBUTTON whole = window_button();
    init_cbutton(&buttons[stair_count], whole.x, whole.y, whole.w, whole.h);
    for (int i = 0; i < stair_count; ++i) {
        SCOPED_TRACE("stair " + std::to_string(i));
        const CBUTTON s = stair_button(i);
        EXPECT_EQ(buttons[i].x, s.x);
        EXPECT_EQ(buttons[i].y, s.y);
        EXPECT_EQ(buttons[i].w, s.w);
        EXPECT_EQ(buttons[i].h, s.h);
    }
    free_cbutton_array(&buttons);
}

TEST(ReallocCbuttonArray, FromNullAllocates) {
    CBUTTON* buttons = nullptr;
    realloc_cbutton_array(&buttons, 3);
    ASSERT_NE(buttons, nullptr);
    init_cbutton(&buttons[2], 7, 7, 7, 7);
    free_cbutton_array(&buttons);
}

TEST(ReallocCbuttonArray, ToZeroRecordsReleasesAndNulls) {
    CBUTTON* buttons = nullptr;
    alloc_cbutton_array(&buttons, big_count);
    ASSERT_NE(buttons, nullptr);
    const std::size_t with_array = heap_in_use();
    realloc_cbutton_array(&buttons, 0);
    EXPECT_EQ(buttons, nullptr);
    EXPECT_LT(heap_in_use(), with_array);
}

TEST(FreeCbuttonArray, TwiceIsHarmlessAndLeavesNull) {
    CBUTTON* buttons = nullptr;
    alloc_cbutton_array(&buttons, 4);
    free_cbutton_array(&buttons);
    EXPECT_EQ(buttons, nullptr);
    free_cbutton_array(&buttons);
    EXPECT_EQ(buttons, nullptr);
}

TEST(InitCbuttonArray, SetsEveryRecordToTheUnitButtonAndNothingBeyond) {
    CBUTTON buttons[5];
    std::memset(buttons, 0x5a, sizeof buttons);
    init_cbutton_array(buttons, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(buttons[i].x, 0);
        EXPECT_EQ(buttons[i].y, 0);
        EXPECT_EQ(buttons[i].w, 1);
        EXPECT_EQ(buttons[i].h, 1);
    }
    EXPECT_EQ(buttons[4].x, 0x5a5a5a5a) << "wrote past the count";
    init_cbutton_array(buttons + 4, 0);
    EXPECT_EQ(buttons[4].x, 0x5a5a5a5a) << "a count of 0 wrote a record";
}

// Seen through the hit test: the record covers the rectangle given, with no two of the four
// values swapped (all four differ), and over whatever the record held before.
TEST(InitCbutton, SetsTheRectangleItIsGiven) {
    CBUTTON b;
    std::memset(&b, 0x5a, sizeof b);
    init_cbutton(&b, 100, 20, 40, 10);  // columns 100 .. 139, rows 20 .. 29
    for (int y = 0; y < 160; ++y) {
        for (int x = 0; x < 160; ++x) {
            const bool inside = x >= 100 && x <= 139 && y >= 20 && y <= 29;
            ASSERT_EQ(is_cbutton_clicked(&b, x, y), inside ? 1 : 0) << x << ", " << y;
        }
    }
    // Nothing is corrected: a negative width stays so, and the button is hit neither where
    // its absolute size nor where its mirror image would lie.
    init_cbutton(&b, 10, 10, -5, 5);
    EXPECT_EQ(is_cbutton_clicked(&b, 10, 10), 0);
    EXPECT_EQ(is_cbutton_clicked(&b, 7, 12), 0);
}

// Re-executes the test binary for each death, so Allegro's threads from other tests in
// the same process cannot get in the way.
class CbuttonArrayDeathTest : public testing::Test {
   protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// A null address of the pointer aborts the process, in every build, rather than writing
// through it (a SIGSEGV) or going on as if the array were freed.
TEST_F(CbuttonArrayDeathTest, ANullAddressOfThePointerAbortsTheProcess) {
    EXPECT_EXIT(free_cbutton_array(nullptr), testing::KilledBySignal(SIGABRT), "");
    EXPECT_EXIT(alloc_cbutton_array(nullptr, 1), testing::KilledBySignal(SIGABRT), "");
}

// Caps the process's address space a little above what it uses now, so that a large
// request fails on any machine, however much memory it has.
class HeapExhausted : public testing::Test {
   protected:
    void SetUp() override {
        ASSERT_EQ(getrlimit(RLIMIT_AS, &saved_), 0);
        rlimit capped = saved_;
        capped.rlim_cur = current_address_space() + (256ul << 20);
        ASSERT_EQ(setrlimit(RLIMIT_AS, &capped), 0);
    }
    void TearDown() override { setrlimit(RLIMIT_AS, &saved_); }

   private:
    static rlim_t current_address_space() {
        // A line "VmSize:  1234 kB".
        std::ifstream status("/proc/self/status");
        const std::string key = "VmSize:";
        for (std::string line; std::getline(status, line);) {
            if (line.compare(0, key.size(), key) != 0) continue;
            return std::stoul(line.substr(key.size())) * 1024;
        }
        return 0;
    }
    rlimit saved_{};
};

TEST_F(HeapExhausted, AllocLeavesTheCallersPointerNull) {
    CBUTTON* buttons = nullptr;
    alloc_cbutton_array(&buttons, 4);
    ASSERT_NE(buttons, nullptr);
    alloc_cbutton_array(&buttons, UINT_MAX);
    EXPECT_EQ(buttons, nullptr);
}

TEST_F(HeapExhausted, FailedGrowthReleasesTheOldBlockAndNulls) {
    CBUTTON* buttons = nullptr;
    alloc_cbutton_array(&buttons, big_count);
    ASSERT_NE(buttons, nullptr);
    const std::size_t with_array = heap_in_use();

    realloc_cbutton_array(&buttons, UINT_MAX);
    EXPECT_EQ(buttons, nullptr);
    EXPECT_LT(heap_in_use(), with_array) << "the old block leaked";
}

}  // namespace
