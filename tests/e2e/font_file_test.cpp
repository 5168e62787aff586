// A verdana.ttf the program cannot use never stops it: a file that is no regular file is
// not even waited on, and takes the built-in font with the line a missing file gives.
#include "font_fallback.h"

namespace {

struct Entry {
    const char* name;
    FontEntry entry;
    const char* target;  // what a link points at
};

void PrintTo(const Entry& e, std::ostream* os) {
    *os << e.name;
}

class NotARegularFileTest : public FontFallbackTest, public testing::WithParamInterface<Entry> {};

TEST_P(NotARegularFileTest, TakesTheBuiltInFontWithTheMissingFilesLine) {
    RunOptions options;
    options.font_entry = GetParam().entry;
    options.font = GetParam().target;
    EXPECT_EQ(run_in_builtin_font(options),
              "buttons: could not load \"verdana.ttf\"; labels use the built-in font\n");
}

INSTANTIATE_TEST_SUITE_P(Entries, NotARegularFileTest,
                         testing::Values(Entry{"fifo", FontEntry::fifo, ""},
                                         Entry{"directory", FontEntry::directory, ""},
                                         Entry{"dev_zero", FontEntry::link, "/dev/zero"},
                                         Entry{"dev_null", FontEntry::link, "/dev/null"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
