# Quick start: `make run` plays the demo, `make test` runs every test.
# Both install missing Debian packages first (see scripts/install-deps.sh).

BUILD      ?= build
TSAN_BUILD ?= build-tsan
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZF_WERROR=ON
JOBS       ?= $(shell nproc)

.PHONY: all deps configure build test run bench tsan clean

all: build

deps:
	@scripts/install-deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

configure: $(BUILD)/build.ninja

build: deps configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

run: build
	@if [ -x $(BUILD)/zentrofalk ]; then \
		$(BUILD)/zentrofalk; \
	else \
		echo "zentrofalk: the program is not built yet; the engine library and its tests are (make test)."; \
	fi

bench: build
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; $$b; done

# The music hand-over test with the audio side on its own thread, under ThreadSanitizer.
tsan: deps
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZF_SANITIZE=thread -DZF_BENCH=OFF
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target music_handover_tests
	TSAN_OPTIONS=halt_on_error=1 $(TSAN_BUILD)/tests/music_handover_tests

clean:
	rm -rf $(BUILD) $(TSAN_BUILD)
