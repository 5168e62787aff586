// Reads presets from the JSON's structure (a key counts only at its preset's own level)
// and labels from the tests' CMake files as written.
#include "tree_names.h"

#include <cctype>
#include <filesystem>
#include <regex>
#include <sstream>

#include "source_text.h"

namespace {

// The JSON string that starts at `at` (its opening quote), escapes kept; `at` ends past it.
std::string read_string(const std::string& json, size_t& at) {
    std::string text;
    for (++at; at < json.size() && json[at] != '"'; ++at) {
        if (json[at] == '\\' && at + 1 < json.size()) text += json[at++];
        text += json[at];
    }
    ++at;
    return text;
}

size_t skip_space(const std::string& json, size_t at) {
    while (at < json.size() && std::isspace(static_cast<unsigned char>(json[at]))) ++at;
    return at;
}

}  // namespace

std::set<std::string> preset_names(const std::string& json, const std::string& kind) {
    std::set<std::string> names;
    size_t at = json.find("\"" + kind + "Presets\"");
    if (at == std::string::npos) return names;
    at = json.find('[', at);
    // Depth 1 is the array of presets, 2 a preset's own keys.
    int depth = 0;
    std::string name;
    bool hidden = false;
    while (at < json.size()) {
        const char c = json[at];
        if (c == '"') {
            const std::string text = read_string(json, at);
            const size_t next = skip_space(json, at);
            if (depth != 2 || next >= json.size() || json[next] != ':') continue;
            const size_t value = skip_space(json, next + 1);
            if (text == "name" && value < json.size() && json[value] == '"') {
                size_t end = value;
                name = read_string(json, end);
            } else if (text == "hidden") {
                hidden = json.compare(value, 4, "true") == 0;
            }
            continue;
        }
        if (c == '[' || c == '{') ++depth;
        if (c == ']' || c == '}') {
            if (depth == 2) {
                if (!hidden && !name.empty()) names.insert(name);
                name.clear();
                hidden = false;
            }
            if (--depth == 0) break;
        }
        ++at;
    }
    return names;
}

std::set<std::string> test_labels() {
    std::set<std::string> labels;
    const std::filesystem::path tests = std::filesystem::path(BUTTONS_SOURCE_DIR) / "tests";
    const std::regex property(R"(\bLABELS\s+"?([A-Za-z0-9_;-]+))");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(tests)) {
        if (entry.path().filename() != "CMakeLists.txt") continue;
        const std::string text =
            read_source(std::filesystem::relative(entry.path(), BUTTONS_SOURCE_DIR).string());
        for (std::sregex_iterator m(text.begin(), text.end(), property), end; m != end; ++m) {
            std::istringstream list((*m)[1].str());
            for (std::string label; std::getline(list, label, ';');) labels.insert(label);
        }
    }
    return labels;
}
