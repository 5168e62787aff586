# The project's face: `make run`, `make test`, `make build`, `make bench`.
# Each sets up what is missing first (Debian packages, the CMake build tree).

BUILD_DIR := build
JOBS := $(shell nproc 2>/dev/null || echo 2)
MAKEFLAGS += --no-print-directory

.PHONY: all setup configure build run test bench format clean

all: build

setup:
	@sh scripts/setup.sh

configure: setup
	@test -f $(BUILD_DIR)/CMakeCache.txt || cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@sh scripts/run.sh

test: build
	@ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

bench: build
	@sh scripts/setup.sh bench
	@sh scripts/bench.sh

format:
	@clang-format -i $$(git ls-files "*.cpp" "*.h")

clean:
	@rm -rf $(BUILD_DIR)
