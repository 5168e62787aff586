// `make bench`: buttons beside the floor program, interleaved over several rounds on one
// Xvfb; prints a table with a ratio column, writes build/bench.json and build/frames.png.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "chart.h"
#include "launch.h"
#include "measure.h"
#include "phases.h"
#include "profile.h"

namespace {

// Runs both programs through the same phases in every round and collects the values by program
// name and figure key, then profiles each once and reports everything as a table, a JSON file and
// a chart. Each key here must match one that the phases return, since the key alone joins a
// measurement to its label. A phase that fails returns no figures, so a list may hold fewer values
// than there were rounds.
struct Figure {
    const char* key;
    const char* label;
};

// Sets the order of the table's rows and of the JSON keys. A measured key that is absent here is
// still collected but appears in neither. The reverse is harmless: `font_check_ms` is stored only
// when the trace shows such a check, and otherwise its list stays empty.
const Figure figures[] = {
    {"tti_ms", "time to interactive, ms"},
    {"font_check_ms", "of which the font check, ms"},
    {"cpu_pct", "idle CPU, % of a core"},
    {"xserver_cpu_pct", "X server CPU while idle, %"},
    {"peak_rss_mib", "peak resident size, MiB"},
    {"rss_mib", "resident size after idle, MiB"},
    {"latency_p50_ms", "click latency p50, ms"},
    {"latency_p95_ms", "click latency p95, ms"},
    {"burst_ms", "burst of presses answered, ms"},
    {"burst_lost", "burst presses lost"},
    {"frame_p50_ms", "frame interval p50, ms"},
    {"frame_p99_ms", "frame interval p99, ms"},
    {"soak_growth_kib", "soak growth after warm-up, KiB"},
    {"soak_low_growth_kib", "soak growth of lowest size, KiB"},
    {"soak_swing_kib", "soak resident size swing, KiB"},
    {"soak_lost", "soak presses lost"},
};

using Results = std::map<std::string, std::map<std::string, std::vector<double>>>;

void usage() {
    std::fprintf(stderr,
                 "usage: bench [--rounds N] [--idle S] [--pacing S] [--soak S]\n"
                 "  defaults: 5 rounds, 5 s idle, 5 s of frames, 60 s soak\n"
                 "  the soak's warm-up is its first 10 s, or first sixth if shorter\n");
}

// Fills in only the settings that are named; the rest keep their defaults. On false some may
// already have been changed, so the caller must not go on with them.
bool parse(int argc, char** argv, bench::Settings& s) {
    // Options come in pairs: a name, then its value.
    for (int i = 1; i < argc; i += 2) {
        if (i + 1 >= argc) return false;
        const double value = std::atof(argv[i + 1]);
        // `atof` gives 0 for text that is no number, so this turns away "abc" as well as zero and
        // negative values.
        if (value <= 0) return false;
        if (std::strcmp(argv[i], "--rounds") == 0) {
            // Fractions are cut off: 2.9 means two rounds.
            s.rounds = static_cast<int>(value);
        } else if (std::strcmp(argv[i], "--idle") == 0) {
            s.idle_seconds = value;
        } else if (std::strcmp(argv[i], "--pacing") == 0) {
            s.pacing_seconds = value;
        } else if (std::strcmp(argv[i], "--soak") == 0) {
            s.soak_seconds = value;
        } else {
            return false;
        }
    }
    return true;
}

// `gmtime` is what makes the literal "UTC" in the format true; local time would need another
// label.
std::string today() {
    char text[32];
    const std::time_t now = std::time(nullptr);
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
    return text;
}

// Values 3, 1, 2 give "2.00 [1.00, 3.00]"; an empty list gives "0.00 [0.00, 0.00]".
std::string cell(const std::vector<double>& values) {
    const bench::Spread s = bench::spread(values);
    char text[64];
    std::snprintf(text, sizeof text, "%.2f [%.2f, %.2f]", s.median, s.min, s.max);
    return text;
}

// Compares medians, so one odd round hardly moves it: 6 against 4 gives 1.5. The result is 0 when
// either median is 0, which the table takes to mean that there is no ratio to show.
double ratio(const std::vector<double>& a, const std::vector<double>& b) {
    const double floor_median = bench::spread(b).median;
    return floor_median != 0 ? bench::spread(a).median / floor_median : 0;
}

// `results` is not const because looking up a missing key with `[]` inserts an empty list, which
// then prints as zeros.
void print_table(Results& results, const bench::Settings& settings) {
    std::printf("\n%d rounds, %ld cores, %s\n\n", settings.rounds, sysconf(_SC_NPROCESSORS_ONLN),
                today().c_str());
    std::printf("| %-33s | %-26s | %-26s | %-14s |\n", "median [min, max]", "buttons", "floor",
                "buttons/floor");
    // Each rule is its column's width plus the two spaces around the cell: 33 + 2, 26 + 2 and 14 +
    // 2. Change them together with the formats above and below.
    std::printf("|%s|%s|%s|%s|\n", std::string(35, '-').c_str(), std::string(28, '-').c_str(),
                std::string(28, '-').c_str(), std::string(16, '-').c_str());
    for (const Figure& f : figures) {
        auto& b = results["buttons"][f.key];
        auto& fl = results["floor"][f.key];
        const double r = ratio(b, fl);
        char ratio_text[32] = "-";
        if (r != 0) std::snprintf(ratio_text, sizeof ratio_text, "%.2f", r);
        std::printf("| %-33s | %-26s | %-26s | %-14s |\n", f.label, cell(b).c_str(),
                    cell(fl).c_str(), ratio_text);
    }
}

void print_profile(const std::map<std::string, std::map<std::string, double>>& profiles) {
    for (const auto& [name, shares] : profiles) {
        if (shares.empty()) {
            std::printf("\nprofile of %s: perf gave nothing\n", name.c_str());
            continue;
        }
        std::printf("\nidle CPU of %s by library (perf, cpu-clock):\n", name.c_str());
        for (const auto& [group, percent] : shares) {
            std::printf("  %-20s %6.2f %%\n", group.c_str(), percent);
        }
    }
}

// Every round's value of every figure; the table above holds what is derived from them.
void write_json(const std::string& path, Results& results, const bench::Settings& settings) {
    // The JSON is put together by hand and nothing is escaped, so names and keys must stay free of
    // quotes and backslashes.
    std::ofstream out(path);
    out << "{\n  \"date\": \"" << today() << "\",\n  \"cores\": " << sysconf(_SC_NPROCESSORS_ONLN)
        << ",\n  \"rounds\": " << settings.rounds
        << ",\n  \"soak_seconds\": " << settings.soak_seconds << ",\n  \"values\": {";
    const char* names[] = {"buttons", "floor"};
    for (int p = 0; p < 2; ++p) {
        out << (p ? ",\n" : "\n") << "    \"" << names[p] << "\": {";
        for (size_t k = 0; k < std::size(figures); ++k) {
            const auto& values = results[names[p]][figures[k].key];
            // The separator goes before every entry but the first, so no trailing comma is left. A
            // figure without values becomes an empty array.
            out << (k ? ",\n" : "\n") << "      \"" << figures[k].key << "\": [";
            for (size_t i = 0; i < values.size(); ++i) out << (i ? ", " : "") << values[i];
            out << "]";
        }
        out << "\n    }";
    }
    out << "\n  }\n}\n";
}

}  // namespace

// Exits with 2 for bad arguments and 1 when the display does not start; a chart that could not be
// drawn only shortens the last message.
int main(int argc, char** argv) {
    bench::Settings settings;
    if (!parse(argc, argv, settings)) {
        usage();
        return 2;
    }
    xdrive::VirtualDisplay display;
    if (!display.ok()) {
        std::fprintf(stderr, "bench: %s\n", display.error().c_str());
        return 1;
    }
    const std::string dir = launch::build_dir();
    // The names do more than label: the phases find the window by them, and the table, JSON and
    // chart look results up under the same two words.
    const bench::Subject subjects[] = {{"buttons", dir + "/buttons"}, {"floor", dir + "/floor"}};

    Results results;
    // Lives outside the rounds because each pacing phase appends its intervals, so the chart
    // covers all rounds.
    std::map<std::string, std::vector<double>> intervals;
    for (int round = 0; round < settings.rounds; ++round) {
        // Alternate which program goes first, so neither always runs on a warmer machine.
        for (int k = 0; k < 2; ++k) {
            // Round 0 runs buttons then floor, round 1 floor then buttons, and so on.
            const bench::Subject& subject = subjects[(round + k) % 2];
            std::fprintf(stderr, "round %d of %d: %s\n", round + 1, settings.rounds,
                         subject.name.c_str());
            bench::Figures all = bench::measure_interaction(display, subject, settings);
            for (const auto& [key, value] :
                 bench::measure_pacing(display, subject, settings, intervals[subject.name])) {
                all[key] = value;
            }
            for (const auto& [key, value] : bench::measure_soak(display, subject, settings)) {
                all[key] = value;
            }
            // Adds at most one value per key for this round, after the three phases' figures are
            // merged into one map.
            for (const auto& [key, value] : all) results[subject.name][key].push_back(value);
        }
    }

    // Profiling waits until all rounds are over, so `perf` does not disturb the figures measured
    // there.
    std::map<std::string, std::map<std::string, double>> profiles;
    for (const bench::Subject& subject : subjects) {
        std::fprintf(stderr, "profiling %s while idle\n", subject.name.c_str());
        profiles[subject.name] = bench::profile_idle(display, subject, settings.idle_seconds,
                                                     dir + "/perf-" + subject.name + ".data");
    }

    print_table(results, settings);
    print_profile(profiles);
    write_json(dir + "/bench.json", results, settings);
    // The legend's percentiles come from the pooled intervals, while the table shows the median of
    // per-round percentiles, so the two may differ slightly.
    const bool charted =
        bench::draw_frame_chart({{"buttons", intervals["buttons"]}, {"floor", intervals["floor"]}},
                                dir + "/verdana.ttf", dir + "/frames.png");
    std::printf("\nwrote build/bench.json%s\n", charted ? " and build/frames.png" : "");
    return 0;
}
