# The project's face: `make run`, `make test`, `make build`, `make bench`.
# Each sets up what is missing first (Debian packages, the CMake build tree).

BUILD_DIR := build
JOBS := $(shell nproc 2>/dev/null || echo 2)
MAKEFLAGS += --no-print-directory

SANITIZE_DIR := build-sanitize

.PHONY: all setup configure build run test test-sanitize memcheck check-windows check-debian13 \
  web check-web bench bench-web format clean

all: build

setup:
	@sh scripts/setup.sh

configure: setup
	@if test -f $(BUILD_DIR)/CMakeCache.txt; then \
	  cmake -S . -B $(BUILD_DIR) -DBUTTONS_TOOLS=ON -DBUILD_TESTING=ON >/dev/null; \
	else \
	  cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUTTONS_TOOLS=ON -DBUILD_TESTING=ON; \
	fi

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@sh scripts/run.sh

test: build
	@ctest --test-dir $(BUILD_DIR) --output-on-failure --no-tests=error -j $(JOBS)

# The same tests on a tree built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: setup
	@test -f $(SANITIZE_DIR)/CMakeCache.txt || cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=Debug -DBUTTONS_SANITIZE=ON
	@cmake --build $(SANITIZE_DIR) -j $(JOBS)
	@JOBS=$(JOBS) sh scripts/test-sanitize.sh $(SANITIZE_DIR)

# The program under valgrind's memcheck: a few clicks and Escape on a virtual display.
memcheck: build
	@sh scripts/setup.sh memcheck
	@cd $(BUILD_DIR) && ./memcheck

# buttons.exe cross-built with MinGW-w64 and run under Wine; MINGW_ALLEGRO names the kit.
check-windows: build
	@JOBS=$(JOBS) sh scripts/check-windows.sh

# The README's test command in a minimal Debian 13 made for it (root only).
check-debian13: setup
	@sh scripts/check-debian13.sh

# The program as a page in build-web/, served on 127.0.0.1:WEB_PORT (8000) until interrupted.
web:
	@sh scripts/setup.sh web
	@JOBS=$(JOBS) sh scripts/web.sh build
	@sh scripts/web.sh serve

# The page checked in headless Chromium; WASM_ALLEGRO names the kit, CHROMIUM the browser.
check-web:
	@JOBS=$(JOBS) sh scripts/check-web.sh

bench: build
	@sh scripts/setup.sh bench
	@sh scripts/bench.sh

# The page measured in headless Chromium beside a floor page (docs/benchmark.md).
bench-web:
	@JOBS=$(JOBS) sh scripts/bench-web.sh

format:
	@sh scripts/setup.sh format
	@clang-format -i $$(git ls-files "*.cpp" "*.h")

clean:
	@rm -rf $(BUILD_DIR) $(SANITIZE_DIR) build-windows build-clang build-debian13 build-web build-web-*
