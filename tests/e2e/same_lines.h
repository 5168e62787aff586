// Lines compared with the lines expected, shown side by side when they differ.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

inline testing::AssertionResult same_lines(const std::vector<std::string>& expected,
                                           const std::vector<std::string>& printed) {
    if (printed == expected) return testing::AssertionSuccess();
    std::size_t width = std::string("expected").size();
    for (const std::string& line : expected) width = std::max(width, line.size());
    const auto row = [&](const std::string& left, const std::string& right) {
        return "\n  " + left + std::string(width - left.size(), ' ') + " | " + right;
    };
    std::string table = row("expected", "printed");
    for (std::size_t i = 0; i < std::max(expected.size(), printed.size()); ++i) {
        table +=
            row(i < expected.size() ? expected[i] : "-", i < printed.size() ? printed[i] : "-");
    }
    const auto lines = [](std::size_t n) {
        return std::to_string(n) + (n == 1 ? " line" : " lines");
    };
    return testing::AssertionFailure() << lines(expected.size()) << " expected, "
                                       << lines(printed.size()) << " printed:" << table;
}
