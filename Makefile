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

bench: build
	$(BUILD)/bench/kiemura-bench

clean:
	rm -rf $(BUILD) $(SAN_BUILD)

# The game in the browser: build-web/web/ holds index.html, page.js,
# kiemura.js and kiemura.wasm. Debian's emscripten builds it offline.
WEB_BUILD ?= build-web
.PHONY: web
web:
	NODE_PATH=$${NODE_PATH:-/usr/share/nodejs} emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
		-DKIEMURA_DESKTOP=OFF -DKIEMURA_TESTS=OFF -DKIEMURA_BENCH=OFF \
		-DCMAKE_PROJECT_INCLUDE=$(CURDIR)/src/host/browser/web_build.cmake $(CMAKE_FLAGS)
	NODE_PATH=$${NODE_PATH:-/usr/share/nodejs} cmake --build $(WEB_BUILD) -j $(JOBS) --target kiemura-web
