// The make targets, presets, CTest labels and links that README.md and docs/ name must be
// real, so that a target, preset or label renamed, or a page or heading moved, fails here
// rather than sending a reader to something that is not there.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "doc_names.h"
#include "make_help.h"
#include "source_text.h"
#include "tree_names.h"

namespace {

// README.md and every page of docs/, as paths from the source folder.
std::vector<std::string> pages() {
    std::vector<std::string> found{"README.md"};
    const std::filesystem::path root(BUTTONS_SOURCE_DIR);
    for (const auto& entry : std::filesystem::directory_iterator(root / "docs")) {
        if (entry.path().extension() == ".md") {
            found.push_back(std::filesystem::relative(entry.path(), root).generic_string());
        }
    }
    std::sort(found.begin() + 1, found.end());
    return found;
}

const char* const preset_kinds[] = {"configure", "build", "test", "workflow"};

TEST(DocNames, EveryMakeTargetNamedIsInMakeHelp) {
    const std::set<std::string> helped = helped_targets(read_source("Makefile"));
    ASSERT_FALSE(helped.empty()) << "no help recipe found in the Makefile";
    for (const std::string& page : pages()) {
        for (const std::string& target : named_make_targets(read_source(page))) {
            EXPECT_EQ(helped.count(target), 1u)
                << page << " names `make " << target << "`, which `make help` does not list";
        }
    }
}

TEST(DocNames, EveryPresetNamedIsInCMakePresetsOfItsKind) {
    const std::string json = read_source("CMakePresets.json");
    std::set<std::pair<std::string, std::string>> real;
    for (const char* kind : preset_kinds) {
        for (const std::string& name : preset_names(json, kind)) {
            real.emplace(kind, name);
            real.emplace("any", name);
        }
    }
    ASSERT_EQ(real.count({"workflow", "default"}), 1u) << "no workflow preset `default` read";
    for (const std::string& page : pages()) {
        for (const auto& [kind, name] : named_presets(read_source(page))) {
            EXPECT_EQ(real.count({kind, name}), 1u)
                << page << " names `--preset " << name << "` where CMakePresets.json has no "
                << (kind == "any" ? "" : kind + " ") << "preset of that name";
        }
    }
}

TEST(DocNames, EveryLabelNamedIsATestsLabelAndTheReadmeNamesThemAll) {
    const std::set<std::string> labels = test_labels();
    ASSERT_FALSE(labels.empty()) << "no LABELS found in the tests' CMake files";
    for (const std::string& page : pages()) {
        for (const std::string& label : named_labels(read_source(page))) {
            EXPECT_EQ(labels.count(label), 1u)
                << page << " names the CTest label `" << label << "`, which no test has";
        }
    }
    const std::set<std::string> in_readme = named_labels(read_source("README.md"));
    for (const std::string& label : labels) {
        EXPECT_EQ(in_readme.count(label), 1u)
            << "README.md does not name the CTest label `" << label << "`";
    }
}

TEST(DocNames, EveryLinkedFileAndHeadingExists) {
    const std::filesystem::path root(BUTTONS_SOURCE_DIR);
    for (const std::string& page : pages()) {
        for (const std::string& link : linked_paths(read_source(page))) {
            const size_t hash = link.find('#');
            const std::string file = link.substr(0, hash);
            const std::filesystem::path target =
                file.empty() ? root / page
                             : root / std::filesystem::path(page).parent_path() / file;
            if (!std::filesystem::exists(target)) {
                ADD_FAILURE() << page << " links to " << link << ", which is not in the tree";
                continue;
            }
            if (hash == std::string::npos) continue;
            const std::string anchor = link.substr(hash + 1);
            const std::string linked = std::filesystem::relative(target, root).generic_string();
            EXPECT_EQ(heading_anchors(read_source(linked)).count(anchor), 1u)
                << page << " links to " << link << ", but " << linked
                << " has no heading of that anchor";
        }
    }
}

// Where the pages put names, and the look-alikes that are none: a table of snippets.
struct Snippet {
    const char* page;
    std::set<std::string> targets;
    std::set<std::string> labels;
};

TEST(DocNames, ReadsNamesWhereThePagesPutThem) {
    const Snippet snippets[] = {
        {"Run `make run`, then `cd build && make test`.", {"run", "test"}, {}},
        {"`BENCH_ROUNDS=1 BENCH_SOAK=10 make bench` and `make -j2 kit-mingw kit-wasm`.",
         {"bench", "kit-mingw", "kit-wasm"},
         {}},
        {"```\n$ make run\nmake run: starting buttons; click\napt-get install -y make cmake\n```\n",
         {"run"},
         {}},
        {"We make sure nothing breaks; `make` alone builds, `make\nlint` lints.", {"lint"}, {}},
        {"Four labels, `unit`, `docs`,\n`window` and `kits` (`ctest -L unit`).",
         {},
         {"unit", "docs", "window", "kits"}},
        {"(label `kits`). The label font's check, `verdana.ttf`, and `kits-x` later.",
         {},
         {"kits"}},
        {"`ctest --test-dir build -LE window`", {}, {"window"}},
        {"| label | what |\n|---|---|\n| `unit` | a |\n| `docs` | b (`x`) |\n",
         {},
         {"unit", "docs"}},
    };
    for (const Snippet& s : snippets) {
        EXPECT_EQ(named_make_targets(s.page), s.targets) << s.page;
        EXPECT_EQ(named_labels(s.page), s.labels) << s.page;
    }
    using Named = std::set<std::pair<std::string, std::string>>;
    EXPECT_EQ(named_presets("`cmake --workflow --preset default`, `--preset clang`, "
                            "`cmake --preset web`, `cmake --build --preset mingw`, "
                            "`ctest --preset sanitize`"),
              (Named{{"workflow", "default"},
                     {"any", "clang"},
                     {"configure", "web"},
                     {"build", "mingw"},
                     {"test", "sanitize"}}));
    const std::string json = R"({"testPresets": [
        {"name": "checked", "hidden": true, "output": {"name": "inner"}},
        {"name": "default", "inherits": "checked"}],
      "workflowPresets": [{"name": "w", "steps": [{"type": "test", "name": "default"}]}]})";
    EXPECT_EQ(preset_names(json, "test"), (std::set<std::string>{"default"}));
    EXPECT_EQ(preset_names(json, "workflow"), (std::set<std::string>{"w"}));
    EXPECT_EQ(heading_anchors("# Top\n## The window's size\n```\n# not a heading\n```\n"),
              (std::set<std::string>{"top", "the-windows-size"}));
}

}  // namespace
