# Quick start: `make run` plays the demo, `make test` runs every test.
# Both install missing Debian packages first (see scripts/install-deps.sh).

BUILD      ?= build
TSAN_BUILD ?= build-tsan
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 600
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZF_WERROR=ON
JOBS       ?= $(shell nproc)

.PHONY: all deps configure build test run bench asan tsan fuzz clean package check-release

all: build

deps:
	@scripts/install-deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

configure: $(BUILD)/build.ninja

build: deps configure
	cmake --build $(BUILD) -j $(JOBS)

# The GL tests draw on a virtual X display of their own, so they run the same on a desktop,
# a server and CI; sound goes nowhere.
test: build
	SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x1024x24" \
		ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Plays the demo on the user's display (the music zu_lamo.mp3 is built beside the program).
run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
		echo "zentrofalk: no display to play on; take a picture instead: $(BUILD)/zentrofalk --screenshot 5 frame.png"; \
		exit 1; \
	fi
	$(BUILD)/zentrofalk

# A Debian package and a tarball of the installed tree, in $(BUILD)/ (cmake/ZfPackage.cmake).
# CMake is run again so that it finds help2man for the manual pages.
package: deps
	@scripts/install-deps.sh help2man dpkg-dev
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && cpack

# The package, unpacked into a scratch root and run from elsewhere, lintian on it, its desktop
# entries, AppStream metadata and bash completion.
check-release: package
	@scripts/install-deps.sh lintian desktop-file-utils appstream bash-completion
	scripts/check-package $(BUILD)

bench: build
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; $$b; done

# Every test (the windowed frame loop through an Escape among them), then each headless mode
# to its end (the timed run, a screenshot, a video export) and the project tool, under
# AddressSanitizer, UndefinedBehaviorSanitizer (any report stops the run)
# and LeakSanitizer. Mesa's own allocations are left out (scripts/lsan-suppressions.txt); so
# that they still carry the driver's name at exit, libraries stay loaded to the end
# (scripts/keep-libraries-loaded.c, preloaded).
SANITIZER_ENV = SDL_AUDIODRIVER=dummy LD_PRELOAD=$(CURDIR)/$(ASAN_BUILD)/keep-libraries-loaded.so \
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:verify_asan_link_order=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan-suppressions.txt:print_suppressions=0
asan: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZF_BENCH=OFF \
		-DZF_SANITIZE=address,undefined -DCMAKE_CXX_FLAGS=-fno-sanitize-recover=all
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cc -shared -fPIC -o $(ASAN_BUILD)/keep-libraries-loaded.so scripts/keep-libraries-loaded.c
	$(SANITIZER_ENV) xvfb-run -a -s "-screen 0 1280x1024x24" \
		ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) --timeout 1200
	$(SANITIZER_ENV) ZF_STUDIO_STEPS=600 xvfb-run -a -s "-screen 0 1280x1024x24" \
		$(ASAN_BUILD)/tests/studio_view_tests --gtest_filter='StudioRandomInput.*'
	$(SANITIZER_ENV) xvfb-run -a -s "-screen 0 1280x1024x24" \
		$(ASAN_BUILD)/zentrofalk --timedemo --size 160x120 --music $(ASAN_BUILD)/zu_lamo.mp3
	$(SANITIZER_ENV) xvfb-run -a -s "-screen 0 1280x1024x24" \
		$(ASAN_BUILD)/zentrofalk --screenshot 100 $(ASAN_BUILD)/asan-shot.png --size 160x120 --music $(ASAN_BUILD)/zu_lamo.mp3
	$(SANITIZER_ENV) xvfb-run -a -s "-screen 0 1280x1024x24" \
		$(ASAN_BUILD)/zentrofalk --render $(ASAN_BUILD)/asan-video.mp4 --project projects/scene_showcase.zfp \
		--from 18 --size 160x120 --fps 10 --music $(ASAN_BUILD)/zu_lamo.mp3
	$(SANITIZER_ENV) $(ASAN_BUILD)/zfproj frame projects/zentrofalk.zfp --time 100 --size 160x120 \
		--music $(ASAN_BUILD)/zu_lamo.mp3 -o $(ASAN_BUILD)/asan-frame.png

# Everything that runs on more than one thread, under ThreadSanitizer: the music hand-over
# with the audio side on its own thread, the audio stream with SDL's output thread (dummy
# driver), the video export's drawing and encoding threads, the bitmap passes' row blocks and
# precalculation's jobs. This build runs the scheduler on plain threads (ZF_TBB is off), since
# the sanitizer cannot see the hand-overs inside Debian's oneTBB.
# Races inside the GL driver's own threads are left out (scripts/tsan-suppressions.txt).
TSAN_ENV = TSAN_OPTIONS=halt_on_error=1:suppressions=$(CURDIR)/scripts/tsan-suppressions.txt
tsan: deps
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZF_SANITIZE=thread -DZF_BENCH=OFF
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target music_handover_tests audio_thread_tests frame_queue_tests \
		video_thread_tests bitmap_tests graph_tests precalculation_thread_tests
	$(TSAN_ENV) $(TSAN_BUILD)/tests/music_handover_tests
	$(TSAN_ENV) $(TSAN_BUILD)/tests/frame_queue_tests
	SDL_AUDIODRIVER=dummy $(TSAN_ENV) xvfb-run -a -s "-screen 0 1280x1024x24" $(TSAN_BUILD)/tests/video_thread_tests
	SDL_AUDIODRIVER=dummy $(TSAN_ENV) $(TSAN_BUILD)/tests/audio_thread_tests
	$(TSAN_ENV) $(TSAN_BUILD)/tests/bitmap_tests
	$(TSAN_ENV) $(TSAN_BUILD)/tests/graph_tests --gtest_filter='TaskScheduler*'
	$(TSAN_ENV) xvfb-run -a -s "-screen 0 1280x1024x24" $(TSAN_BUILD)/tests/precalculation_thread_tests

# Runs each fuzz target in turn for FUZZ_SECONDS (make fuzz FUZZ_SECONDS=3600): the loader
# (bytes as a blob), the compiler (text as a source), the evaluation of small projects, a sync
# editor's stream, a saved sync track, the language server's input, an OSC datagram and a MIDI
# message (make fuzz FUZZ_TARGETS=track_file for one). Each
# corpus starts from the committed cases in fuzz/corpus/ (and, for the compiler, from the
# project sources) and grows in $(FUZZ_BUILD)/corpus/. Crashes land in $(FUZZ_BUILD)/crashes/.
# An evaluation may legitimately take seconds under the sanitizers (a 4096 x 4096 bitmap of
# 31 octaves of noise), so its time limit is longer; a busy machine slows them all.
FUZZ_TARGETS ?= loader compiler evaluate sync_stream track_file lsp_messages osc_packet midi_message
fuzz:
	@scripts/install-deps.sh clang libclang-rt-14-dev
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DZF_SANITIZE=fuzzer-no-link,address,undefined -DZF_FUZZ=ON -DZF_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(addsuffix _fuzz,$(FUZZ_TARGETS))
	scripts/fuzz-dictionary.sh > $(FUZZ_BUILD)/project.dict
	mkdir -p $(FUZZ_BUILD)/crashes
	for t in $(FUZZ_TARGETS); do \
		mkdir -p $(FUZZ_BUILD)/corpus/$$t; \
		cp fuzz/corpus/$$t/* $(FUZZ_BUILD)/corpus/$$t/ 2>/dev/null; \
		if [ $$t = compiler ]; then cp projects/*.zfp docs/format/*.zfp $(FUZZ_BUILD)/corpus/$$t/; fi; \
		dict=; if [ $$t = compiler ]; then dict=-dict=$(FUZZ_BUILD)/project.dict; fi; \
		limit=30; if [ $$t = evaluate ]; then limit=60; fi; \
		SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 $(FUZZ_BUILD)/fuzz/$${t}_fuzz $$dict \
			-max_total_time=$(FUZZ_SECONDS) -timeout=$$limit -rss_limit_mb=2048 -malloc_limit_mb=1024 \
			-artifact_prefix=$(FUZZ_BUILD)/crashes/$$t- -print_final_stats=1 \
			$(FUZZ_BUILD)/corpus/$$t || exit 1; \
	done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD)
