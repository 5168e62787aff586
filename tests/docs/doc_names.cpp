// Reads the names a Markdown page gives: code spans and fenced blocks for commands, prose
// only for the label lists and the links.
#include "doc_names.h"

#include <algorithm>
#include <cctype>
#include <regex>
#include <sstream>
#include <vector>

namespace {

// The commands of a line of shell, split where a new one starts, each with its prompt and
// leading variable assignments taken off.
std::vector<std::string> commands_of(const std::string& shell) {
    std::vector<std::string> commands;
    const std::regex separator(R"(&&|\|\||[;|()])");
    const std::regex lead(R"(^\s*(\$\s+)?([A-Za-z_][A-Za-z0-9_]*=\S*\s+)*)");
    for (std::sregex_token_iterator part(shell.begin(), shell.end(), separator, -1), end;
         part != end; ++part) {
        commands.push_back(std::regex_replace(part->str(), lead, ""));
    }
    return commands;
}

std::vector<std::string> words_of(const std::string& command) {
    std::vector<std::string> words;
    std::istringstream in(command);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// The page's paragraphs (blocks between blank lines) outside fenced code, lines joined.
std::vector<std::string> paragraphs_of(const std::string& page) {
    std::vector<std::string> paragraphs;
    std::istringstream lines(page);
    std::string paragraph;
    bool fenced = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("```", 0) == 0) fenced = !fenced;
        if (fenced || line.rfind("```", 0) == 0 || line.find_first_not_of(" \t") == line.npos) {
            if (!paragraph.empty()) paragraphs.push_back(paragraph);
            paragraph.clear();
            continue;
        }
        paragraph += (paragraph.empty() ? "" : "\n") + line;
    }
    if (!paragraph.empty()) paragraphs.push_back(paragraph);
    return paragraphs;
}

// The page's code: each fenced block's lines, then each code span, which may run over a
// line break inside its paragraph (read as a space).
std::vector<std::string> code_of(const std::string& page) {
    std::vector<std::string> code;
    std::istringstream lines(page);
    bool fenced = false;
    for (std::string line; std::getline(lines, line);) {
        const bool fence = line.rfind("```", 0) == 0;
        if (fence) fenced = !fenced;
        if (fenced && !fence) code.push_back(line);
    }
    const std::regex span("`([^`]+)`");
    for (const std::string& paragraph : paragraphs_of(page)) {
        for (std::sregex_iterator m(paragraph.begin(), paragraph.end(), span), end; m != end; ++m) {
            std::string text = (*m)[1];
            std::replace(text.begin(), text.end(), '\n', ' ');
            code.push_back(text);
        }
    }
    return code;
}

bool is_bare_name(const std::string& text) {
    return std::regex_match(text, std::regex("[a-z][a-z0-9-]*"));
}

// The labels a paragraph lists after the word: the code spans that follow it, separated
// by nothing but commas, "and" and "or".
void listed_labels(const std::string& paragraph, std::set<std::string>& labels) {
    const std::regex span("`([^`]*)`");
    const std::regex trigger(R"(\blabel(s|led)?[\s:,]*$)");
    const std::regex separator(R"(^[\s,]*((and|or)\s+)?$)");
    bool listing = false;
    size_t prose_start = 0;
    for (std::sregex_iterator m(paragraph.begin(), paragraph.end(), span), end; m != end; ++m) {
        const std::string prose = paragraph.substr(prose_start, m->position() - prose_start);
        listing =
            std::regex_search(prose, trigger) || (listing && std::regex_match(prose, separator));
        if (listing && is_bare_name((*m)[1])) labels.insert((*m)[1]);
        listing = listing && is_bare_name((*m)[1]);
        prose_start = m->position() + m->length();
    }
}

// A table whose first header cell is "label" lists labels in its first column.
void tabled_labels(const std::string& paragraph, std::set<std::string>& labels) {
    std::istringstream rows(paragraph);
    std::string row;
    if (!std::getline(rows, row) || !std::regex_search(row, std::regex(R"(^\|\s*label\s*\|)"))) {
        return;
    }
    const std::regex cell(R"(^\|\s*`([a-z][a-z0-9-]*)`\s*\|)");
    while (std::getline(rows, row)) {
        std::smatch m;
        if (std::regex_search(row, m, cell)) labels.insert(m[1]);
    }
}

}  // namespace

std::set<std::string> named_make_targets(const std::string& page) {
    std::set<std::string> targets;
    for (const std::string& code : code_of(page)) {
        for (const std::string& command : commands_of(code)) {
            const std::vector<std::string> words = words_of(command);
            if (words.empty() || words[0] != "make") continue;
            // Only options, assignments and target names follow make in a command; anything
            // else is a line of output that starts with the word ("make run: starting").
            std::set<std::string> named;
            bool command_line = true;
            for (size_t i = 1; i < words.size(); ++i) {
                if (words[i][0] == '-' || words[i].find('=') != std::string::npos) continue;
                command_line = command_line && is_bare_name(words[i]);
                named.insert(words[i]);
            }
            if (command_line) targets.insert(named.begin(), named.end());
        }
    }
    return targets;
}

std::set<std::pair<std::string, std::string>> named_presets(const std::string& page) {
    std::set<std::pair<std::string, std::string>> presets;
    const std::regex preset(R"(--preset[ =]([A-Za-z0-9_-]+))");
    for (const std::string& code : code_of(page)) {
        for (const std::string& command : commands_of(code)) {
            const std::vector<std::string> words = words_of(command);
            std::string kind = "any";
            if (!words.empty() && words[0] == "ctest") {
                kind = "test";
            } else if (!words.empty() && words[0] == "cmake") {
                kind = command.find("--workflow") != std::string::npos ? "workflow"
                       : command.find("--build") != std::string::npos  ? "build"
                                                                       : "configure";
            }
            for (std::sregex_iterator m(command.begin(), command.end(), preset), end; m != end;
                 ++m) {
                presets.emplace(kind, (*m)[1]);
            }
        }
    }
    return presets;
}

std::set<std::string> named_labels(const std::string& page) {
    std::set<std::string> labels;
    const std::regex option(R"((?:^|\s)-L(?:E)?\s+([a-z][a-z0-9-]*))");
    for (const std::string& code : code_of(page)) {
        for (const std::string& command : commands_of(code)) {
            const std::vector<std::string> words = words_of(command);
            if (words.empty() || words[0] != "ctest") continue;
            for (std::sregex_iterator m(command.begin(), command.end(), option), end; m != end;
                 ++m) {
                labels.insert((*m)[1]);
            }
        }
    }
    for (const std::string& paragraph : paragraphs_of(page)) {
        listed_labels(paragraph, labels);
        tabled_labels(paragraph, labels);
    }
    return labels;
}

std::set<std::string> linked_paths(const std::string& page) {
    std::set<std::string> paths;
    const std::regex link(R"(\]\(([^)\s]+)\))");
    const std::regex absolute("^[a-z]+:");
    for (const std::string& paragraph : paragraphs_of(page)) {
        for (std::sregex_iterator m(paragraph.begin(), paragraph.end(), link), end; m != end; ++m) {
            if (!std::regex_search((*m)[1].str(), absolute)) paths.insert((*m)[1]);
        }
    }
    return paths;
}

std::set<std::string> heading_anchors(const std::string& page) {
    std::set<std::string> anchors;
    std::istringstream lines(page);
    bool fenced = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("```", 0) == 0) fenced = !fenced;
        if (fenced || line.rfind('#', 0) != 0) continue;
        const size_t title = line.find_first_not_of('#');
        if (title == std::string::npos || line[title] != ' ') continue;
        std::string anchor;
        for (const char c : line.substr(title + 1)) {
            const auto u = static_cast<unsigned char>(c);
            if (std::isalnum(u) || c == '-' || c == '_' || u >= 0x80) {
                anchor += static_cast<char>(std::tolower(u));
            } else if (c == ' ') {
                anchor += '-';
            }
        }
        anchors.insert(anchor);
    }
    return anchors;
}
