# The project's face: `make run`, `make test`, `make build`, `make bench`.
# Each sets up what is missing first (Debian packages, the CMake build tree). The builds
# are CMakePresets.json's presets, which `cmake --workflow --preset NAME` runs without make.

# The folders of the default and sanitize presets.
BUILD_DIR := build
SANITIZE_DIR := build-sanitize
JOBS := $(shell nproc 2>/dev/null || echo 2)
MAKEFLAGS += --no-print-directory

.PHONY: all setup configure build run test test-user test-sanitize memcheck check-windows \
  check-clang check-debian13 kits kit-mingw kit-wasm web check-web package check-package bench \
  bench-web lint format fuzz clean help

all: build

# What set-up installs (or, off Debian, looks for) follows the goal: a target's profile
# reaches the set-up it depends on.
setup:
	@sh scripts/setup.sh $(PROFILE)
run: PROFILE = run
test: PROFILE = test
test-user: PROFILE = test
memcheck: PROFILE = memcheck
bench: PROFILE = bench
check-clang: PROFILE = clang
fuzz: PROFILE = fuzz
lint: PROFILE = lint
check-debian13: PROFILE = debian13

configure: setup
	@if test -f $(BUILD_DIR)/CMakeCache.txt; then \
	  cmake --preset default >/dev/null; \
	else \
	  cmake --preset default; \
	fi

# A build with nothing to do says nothing: the "Built target" lines are left out, what
# is compiled and linked is shown. The status is the build's, not the filter's.
build: configure
	@{ status=$$( { { cmake --build --preset default -j $(JOBS) 2>&1; echo $$? >&3; } | \
	  grep --line-buffered -v '^\[ *[0-9]*%\] Built target ' >&4; } 3>&1); } 4>&1; \
	  exit $$status

run: build
	@sh scripts/run.sh

test: build
	@ctest --preset default -j $(JOBS)

# The same tests as an unprivileged user with a supplementary group, which the script makes
# (root only), on a copy of the tree that user builds.
test-user: setup
	@JOBS=$(JOBS) sh scripts/test-user.sh

# The same tests on a tree built with AddressSanitizer and UndefinedBehaviorSanitizer, the
# window tests against the program built so.
test-sanitize: setup
	@test -f $(SANITIZE_DIR)/CMakeCache.txt || cmake --preset sanitize
	@cmake --build --preset sanitize -j $(JOBS)
	@ctest --preset sanitize -j $(JOBS)

# The program under valgrind's memcheck: a few clicks and Escape on a virtual display.
memcheck: build
	@cd $(BUILD_DIR) && ./demo --memcheck

# The Allegro kits of the cross builds, in build-kits/, from the pinned archives of
# kits/sources.txt (BUTTONS_SOURCES names their folder, BUTTONS_SOURCES_URL a mirror): the
# superbuild of kits/CMakeLists.txt. Both kits build side by side in one build, sharing
# its jobs.
KITS_DIR := build-kits
kits: KIT_TARGETS = kit-mingw kit-wasm
kit-mingw: KIT_TARGETS = kit-mingw
kit-wasm: KIT_TARGETS = kit-wasm
# One configure or build of the superbuild at a time (make -j, or two makes at once).
KITS_LOCK := $(if $(shell command -v flock),flock $(KITS_DIR)/.lock)
kits kit-mingw kit-wasm:
	@$(if $(filter kit-mingw,$(KIT_TARGETS)),sh scripts/setup.sh kits-mingw)
	@$(if $(filter kit-wasm,$(KIT_TARGETS)),sh scripts/setup.sh kits-wasm)
	@mkdir -p $(KITS_DIR)
	@$(KITS_LOCK) cmake -S kits -B $(KITS_DIR) -DBUTTONS_KITS_JOBS=$(JOBS) >/dev/null
	@$(KITS_LOCK) cmake --build $(KITS_DIR) -j $(JOBS) --target $(KIT_TARGETS)

# The kit a cross build uses: the one MINGW_ALLEGRO or WASM_ALLEGRO names, as it is, else
# the one in build-kits/, built first when it is missing or stale.
MINGW_KIT := $(if $(MINGW_ALLEGRO),,kit-mingw)
WASM_KIT := $(if $(WASM_ALLEGRO),,kit-wasm)

# buttons.exe cross-built with MinGW-w64 and run under Wine; MINGW_ALLEGRO names a kit, else
# build-kits/mingw is used, built first when it is missing or stale.
check-windows: build $(MINGW_KIT)
	@JOBS=$(JOBS) sh scripts/check-windows.sh

# Everything built with clang, warnings as errors, and its unit tests.
check-clang: setup
	@echo "check-clang: $$(clang++ --version | head -n 1)"
	@cmake --preset clang >/dev/null
	@cmake --build --preset clang -j $(JOBS)
	@ctest --preset clang -j $(JOBS)

# The label font's fuzz target, built with clang in build-fuzz/ and run for FUZZ_SECONDS.
fuzz: setup
	@cmake --preset fuzz >/dev/null
	@cmake --build build-fuzz --target font_fuzzer -j $(JOBS)
	@sh scripts/fuzz.sh

# The README's test command and the clang check in a minimal Debian 13 made for it (root only).
check-debian13: setup
	@sh scripts/check-debian13.sh

# The program as a page in build-web/, served on 127.0.0.1:WEB_PORT (8000) until interrupted.
web: $(WASM_KIT)
	@sh scripts/setup.sh web
	@JOBS=$(JOBS) sh scripts/web.sh build
	@sh scripts/web.sh serve

# The page checked in headless Chromium; WASM_ALLEGRO names a kit (else build-kits/wasm),
# CHROMIUM the browser.
check-web: $(WASM_KIT)
	@JOBS=$(JOBS) sh scripts/check-web.sh

# The release files in build/packages/: the Debian packages for amd64 and arm64, the Windows
# zip and the page's zip; MINGW_ALLEGRO and WASM_ALLEGRO name the kits.
package: $(MINGW_KIT) $(WASM_KIT)
	@JOBS=$(JOBS) sh scripts/package.sh

# The release files made, each proved where a user puts it, and made again alike elsewhere.
check-package: build $(MINGW_KIT) $(WASM_KIT)
	@JOBS=$(JOBS) sh scripts/check-package.sh

# BENCH_ROUNDS and BENCH_SOAK (seconds) change the benchmark's length.
bench: build
	@cd $(BUILD_DIR) && ./bench --rounds "$${BENCH_ROUNDS:-5}" --soak "$${BENCH_SOAK:-60}"

# The page measured in headless Chromium beside a floor page (docs/benchmark.md): built on
# the kit's Allegro without the per-draw glGetError (build-web/) and on Allegro as released
# (build-web-released/). BENCH_ROUNDS changes the rounds.
bench-web: $(WASM_KIT)
	@sh scripts/setup.sh web
	@TARGETS=layout_json JOBS=$(JOBS) sh scripts/web.sh build build-web
	@JOBS=$(JOBS) sh scripts/web.sh build build-web-released released
	@node tools/web/bench.js --page build-web --released build-web-released \
	  --rounds "$${BENCH_ROUNDS:-5}"

# shellcheck on the scripts, clang-format on the C++ files, clang-tidy on src/.
lint: configure
	@JOBS=$(JOBS) sh scripts/lint.sh $(BUILD_DIR)

format:
	@sh scripts/setup.sh format
	@clang-format -i $$(git ls-files "*.cpp" "*.h")

clean:
	@sh scripts/clean.sh $(BUILD_DIR) $(SANITIZE_DIR) build-release build-windows build-clang build-fuzz \
	  build-arm64 build-debian13 build-web build-web-* build-kits

# One line for each target; a new target gets its line here.
help:
	@echo "make build:          installs what is missing and builds into build/ (the default)"
	@echo "make run:            builds, then runs build/buttons; with no display, a demonstration on a virtual one"
	@echo "make test:           builds, then runs every test under CTest (ctest -L unit, docs, window or kits: one suite)"
	@echo "make test-user:      make test as an unprivileged user with a supplementary group, on a copy (root only)"
	@echo "make test-sanitize:  the tests built with AddressSanitizer and UndefinedBehaviorSanitizer, in build-sanitize/"
	@echo "make memcheck:       the program under valgrind's memcheck on a virtual display"
	@echo "make check-clang:    everything built with clang, warnings as errors, and the unit tests"
	@echo "make fuzz:           the label font's libFuzzer target for FUZZ_SECONDS (60); findings left in build-fuzz/"
	@echo "make check-windows:  buttons.exe cross-built with MinGW-w64 and checked under Wine"
	@echo "make check-debian13: make test and make check-clang in a minimal Debian 13 made for it (root only)"
	@echo "make web:            builds the program as a page into build-web/ and serves it (WEB_PORT, 8000)"
	@echo "make check-web:      the page checked in headless Chromium, Firefox ESR and WebKitGTK"
	@echo "make bench:          the benchmark, about 13 minutes (docs/benchmark.md)"
	@echo "make bench-web:      the page's benchmark in headless Chromium"
	@echo "make kits:           builds the Windows and WebAssembly Allegro kits from pinned sources into build-kits/"
	@echo "make kit-mingw:      the Windows kit alone, into build-kits/mingw"
	@echo "make kit-wasm:       the WebAssembly kit alone, into build-kits/wasm"
	@echo "make package:        writes the amd64 and arm64 .debs, the Windows zip and the web zip into build/packages/"
	@echo "make check-package:  each of the four proved where a user puts it (the .debs' checks as root)"
	@echo "make lint:           shellcheck on every script, clang-format on every C++ file, clang-tidy on src/"
	@echo "make format:         formats the sources with clang-format"
	@echo "make clean:          removes build/, build-kits/ and the other build folders"
	@echo "make setup:          only installs the Debian packages the build and the tests need"
	@echo "make configure:      installs what is missing and configures the CMake build in build/"
	@echo "make help:           this list"
