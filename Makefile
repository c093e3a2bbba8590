# The two commands of the README: `make play` and `make test`.
BUILD ?= build
SAN_BUILD ?= build-sanitize
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps build test sanitize play bench clean

all: build

deps:
	@tools/install-deps.sh build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: deps
	cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DKIEMURA_SANITIZE=ON -DKIEMURA_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(SAN_BUILD) -j $(JOBS)
	ctest --test-dir $(SAN_BUILD) --output-on-failure -j $(JOBS)

play: build
	$(BUILD)/app/kiemura

# Benchmarks, in a Release build of their own: Google Benchmark (medians of
# five runs), then the whole simulator timed on a long replay and as a GIF.
BENCH_BUILD ?= build-bench
bench: deps
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target kiemura-bench kiemura-sim kiemura-long-replay
	$(BENCH_BUILD)/bench/kiemura-bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
	bench/sim_speed.sh $(BENCH_BUILD)
	bench/gif_speed.sh $(BENCH_BUILD)

# The soak at length: SOAK_TICKS ticks of random play, every invariant checked
# at every step, in SOAK_SHARDS threads of the test build.
SOAK_TICKS ?= 10000000
SOAK_SHARDS ?= 6
.PHONY: soak
soak: build
	KIEMURA_SOAK_TICKS=$(SOAK_TICKS) KIEMURA_SOAK_SHARDS=$(SOAK_SHARDS) $(BUILD)/tests/robustness/soak_test

# The online soak at length: NET_SOAK_GAMES random two-player games between
# two headless peers, in NET_SOAK_SHARDS threads of the test build.
NET_SOAK_GAMES ?= 10000
NET_SOAK_SHARDS ?= 8
.PHONY: net-soak
net-soak: build
	KIEMURA_NET_SOAK_GAMES=$(NET_SOAK_GAMES) KIEMURA_NET_SOAK_SHARDS=$(NET_SOAK_SHARDS) $(BUILD)/tests/net/net_soak_test

# The fuzz targets, built with clang's libFuzzer and the sanitizers, each run
# for FUZZ_SECONDS (make fuzz FUZZ_SECONDS=3600 for a longer run by hand).
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
.PHONY: fuzz
fuzz: deps
	@command -v clang++ >/dev/null || { echo "fuzz: clang is missing (apt-get install clang libclang-rt-14-dev)" >&2; exit 1; }
	cmake -S fuzz -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The code's form: clang-format's layout (.clang-format) on every tracked
# source, then clang-tidy (.clang-tidy) on every file of a Debug build with
# its tests, and on the fuzz targets in a clang build of their own. Both
# builds are only configured: clang-tidy reads their compile commands. Any
# layout difference or finding fails.
LINT_BUILD ?= build-lint
LINT_FUZZ_BUILD ?= build-lint-fuzz
LINT_DIRS = src app bench fuzz tests
.PHONY: lint
lint: deps
	@for tool in clang-format clang-tidy run-clang-tidy clang++; do \
	  command -v $$tool >/dev/null || { echo "lint: $$tool is missing (apt-get install clang-format clang-tidy clang)" >&2; exit 1; }; \
	done
	git ls-files -z -- $(foreach dir,$(LINT_DIRS),'$(dir)/*.h' '$(dir)/*.cpp') | xargs -0 clang-format --dry-run -Werror
	cmake -S . -B $(LINT_BUILD) -DCMAKE_BUILD_TYPE=Debug -DKIEMURA_TESTS=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON $(CMAKE_FLAGS)
	cmake -S fuzz -B $(LINT_FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DCMAKE_EXPORT_COMPILE_COMMANDS=ON $(CMAKE_FLAGS)
	run-clang-tidy -p $(LINT_BUILD) -j $(JOBS) -quiet "$(CURDIR)/(src|app|bench|fuzz|tests)/"
	run-clang-tidy -p $(LINT_FUZZ_BUILD) -j $(JOBS) -quiet "$(CURDIR)/fuzz/"

# Every build folder: the Makefile's and CI's Release build of the simulator.
clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD) $(WEB_BUILD) $(LINT_BUILD) $(LINT_FUZZ_BUILD) $(DEB_BUILD) $(RELEASE_DIR) build-release

# The game in the browser: build-web/web/ holds index.html, page.js, kiemura.svg,
# kiemura.js and kiemura.wasm. Debian's emscripten builds it offline.
WEB_BUILD ?= build-web
.PHONY: web
web:
	tools/giflib-source.sh $(WEB_BUILD)/giflib-source
	NODE_PATH=$${NODE_PATH:-/usr/share/nodejs} emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
		-DKIEMURA_DESKTOP=OFF -DKIEMURA_TESTS=OFF -DKIEMURA_BENCH=OFF \
		-DCMAKE_PROJECT_INCLUDE=$(CURDIR)/src/host/browser/web_build.cmake \
		-DKIEMURA_GIFLIB_SOURCE=$(abspath $(WEB_BUILD))/giflib-source $(CMAKE_FLAGS)
	NODE_PATH=$${NODE_PATH:-/usr/share/nodejs} cmake --build $(WEB_BUILD) -j $(JOBS) --target kiemura-web

# The Debian packages, in build-deb/: kiemura_VERSION_ARCH.deb (the game, the
# simulator, the headless peer) and kiemura-relay_VERSION_ARCH.deb (the relay
# as a systemd service), from a Release build of their own, checked by
# lintian (docs/packages.md).
DEB_BUILD ?= build-deb
.PHONY: deb
deb:
	@tools/install-deps.sh build deb
	KIEMURA_CMAKE_FLAGS="$(CMAKE_FLAGS)" packaging/make-deb.sh $(DEB_BUILD) $(JOBS)

# A release in release/kiemura-VERSION/: the Debian packages, the page's
# bundle and their SHA256SUMS (docs/packages.md).
RELEASE_DIR ?= release
.PHONY: release
release: deb web
	packaging/make-release.sh $(DEB_BUILD) $(WEB_BUILD) $(RELEASE_DIR)
