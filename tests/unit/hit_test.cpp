// The hit test: which pixels a button covers, at its edges and for degenerate sizes.
#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <string>

#include "cbutton.h"

namespace {

// Every row of the table at the end becomes one test, pairing a button and a point with the exact
// value is_cbutton_clicked must return for them. The row's text serves twice: PrintTo shows it
// with the point when a test fails, and the name generator turns it into the test's name. Rows
// share nothing but the constant buttons, so they can be added or reordered freely as long as
// their texts stay distinct.
struct HitCase {
    const char* what;
    CBUTTON button;
    int px;
    int py;
    int hit;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of HitCase;
// otherwise the parameter is printed as raw bytes.
void PrintTo(const HitCase& c, std::ostream* os) {
    *os << c.what << " (" << c.px << ", " << c.py << ")";
}

class HitTest : public testing::TestWithParam<HitCase> {};

TEST_P(HitTest, CoversColumnsXToXPlusWMinus1AndRowsYToYPlusHMinus1) {
    // The result is compared for equality, so a hit must be exactly 1, not merely nonzero.
    const HitCase& c = GetParam();
    EXPECT_EQ(is_cbutton_clicked(&c.button, c.px, c.py), c.hit);
}

// Covers columns 50 .. 349 and rows 50 .. 99: the first pixel past either range, 350 or 100,
// already misses.
constexpr CBUTTON stair1{50, 50, 300, 50};
constexpr CBUTTON window{0, 0, 800, 600};
constexpr CBUTTON unit{0, 0, 1, 1};
constexpr CBUTTON wide{100, 20, 40, 10};  // columns 100 .. 139, rows 20 .. 29
constexpr CBUTTON tall{20, 100, 10, 40};  // its mirror: columns 20 .. 29, rows 100 .. 139

// The negative sizes use points that would hit if the edges were swapped: x 10 with width -5 spans
// 5 to 10, and x 8 lies between them, yet a miss is expected.
INSTANTIATE_TEST_SUITE_P(
    Edges, HitTest,
    testing::Values(
        HitCase{"stair top-left corner", stair1, 50, 50, 1},
        HitCase{"stair bottom-right pixel", stair1, 349, 99, 1},
        HitCase{"stair one right of the last column", stair1, 350, 99, 0},
        HitCase{"stair one below the last row", stair1, 349, 100, 0},
        HitCase{"stair one left of the first column", stair1, 49, 50, 0},
        HitCase{"stair one above the first row", stair1, 50, 49, 0},
        HitCase{"window origin", window, 0, 0, 1},
        HitCase{"window last pixel", window, 799, 599, 1},
        HitCase{"window right of the last column", window, 800, 300, 0},
        HitCase{"window below the last row", window, 400, 600, 0},
        HitCase{"window left of the origin", window, -1, 0, 0},
        HitCase{"window above the origin", window, 0, -1, 0},
        HitCase{"default record at its only pixel", unit, 0, 0, 1},
        HitCase{"default record right of it", unit, 1, 0, 0},
        HitCase{"default record below it", unit, 0, 1, 0},
        HitCase{"default record diagonal", unit, 1, 1, 0},
        HitCase{"zero width", CBUTTON{10, 10, 0, 5}, 10, 10, 0},
        HitCase{"zero height", CBUTTON{10, 10, 5, 0}, 10, 10, 0},
        HitCase{"negative width", CBUTTON{10, 10, -5, 5}, 8, 12, 0},
        HitCase{"negative height", CBUTTON{10, 10, 5, -5}, 12, 8, 0},
        HitCase{"negative position", CBUTTON{-20, -20, 10, 10}, -11, -11, 1},
        HitCase{"far point", window, INT_MAX, INT_MIN, 0},
        // x and y differ, and so do w and h, so a test that mixes the axes fails.
        HitCase{"wide top-left corner", wide, 100, 20, 1},
        HitCase{"wide bottom-right pixel", wide, 139, 29, 1},
        HitCase{"wide left of it", wide, 99, 25, 0}, HitCase{"wide above it", wide, 120, 19, 0},
        HitCase{"wide right of it", wide, 140, 25, 0}, HitCase{"wide below it", wide, 120, 30, 0},
        HitCase{"wide at its mirror image", wide, 20, 100, 0},
        HitCase{"tall top-left corner", tall, 20, 100, 1},
        HitCase{"tall bottom-right pixel", tall, 29, 139, 1},
        HitCase{"tall left of it", tall, 19, 120, 0}, HitCase{"tall above it", tall, 25, 99, 0},
        HitCase{"tall right of it", tall, 30, 120, 0}, HitCase{"tall below it", tall, 25, 140, 0},
        HitCase{"tall inside by width only", tall, 100, 20, 0}),
    [](const testing::TestParamInfo<HitCase>& info) {
        // Test names may hold only letters, digits and underscores, so "wide left of it" becomes
        // wide_left_of_it. Texts that differ only in punctuation would collide.
        std::string name = info.param.what;
        for (char& ch : name) {
            // The cast matters because isalnum is undefined for negative char values other than
            // EOF.
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

}  // namespace
