# The two commands of the README: `make run` and `make test`.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

.PHONY: deps configure build run test install package bench fuzz fuzz-run fuzz-replay sanitize tsan clean

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/app/gruss-atelier

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 600 -j $(JOBS)

# Installs below /usr/local (PREFIX), honouring DESTDIR; `make package` builds a Debian package.
PREFIX ?= /usr/local
install: build
	DESTDIR=$(DESTDIR) cmake --install $(BUILD_DIR) --prefix $(PREFIX)

package: build
	cd $(BUILD_DIR) && cpack -G DEB

bench: deps
	@cmake -S . -B $(BUILD_DIR)-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DGAT_BUILD_BENCH=ON >/dev/null
	@cmake --build $(BUILD_DIR)-bench -j $(JOBS)

# Fuzz targets with clang's libFuzzer; `make fuzz-run` runs each for FUZZ_TIME seconds on
# a copy of its seed corpus (findings land in $(BUILD_DIR)-fuzz/findings/). An input that takes
# longer than FUZZ_TIMEOUT seconds is a finding too. Every target is fuzzed; the findings of all
# are listed at the end, and any finding fails the run.
FUZZ_TIME ?= 600
FUZZ_TIMEOUT ?= 10
FUZZ_TARGETS ?= $(basename $(notdir $(filter-out fuzz/replay_main.cpp,$(wildcard fuzz/*.cpp))))
export LSAN_OPTIONS := suppressions=$(CURDIR)/fuzz/lsan.supp:print_suppressions=0
# The system libraries have no frame pointers: allocation stacks are unwound the slow way, or they
# end nameless inside fontconfig, where fuzz/lsan.supp could name only the whole library.
ASAN_UNWIND_OPTIONS := fast_unwind_on_malloc=0

fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(BUILD_DIR)-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGAT_BUILD_FUZZ=ON >/dev/null
	@cmake --build $(BUILD_DIR)-fuzz -j $(JOBS) --target $(addprefix fuzz_,$(FUZZ_TARGETS))

fuzz-run: fuzz
	@failed=""; \
	for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(BUILD_DIR)-fuzz/corpus/$$t $(BUILD_DIR)-fuzz/findings/$$t; \
	  echo "== $$t"; \
	  QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=$(ASAN_UNWIND_OPTIONS) $(BUILD_DIR)-fuzz/fuzz/fuzz_$$t $(BUILD_DIR)-fuzz/corpus/$$t fuzz/corpus/$$t \
	    -max_total_time=$(FUZZ_TIME) -timeout=$(FUZZ_TIMEOUT) -artifact_prefix=$(BUILD_DIR)-fuzz/findings/$$t/ -print_final_stats=1 \
	    || failed="$$failed $$t"; \
	done; \
	if [ -n "$$failed" ]; then \
	  echo "== findings in:$$failed"; \
	  for t in $$failed; do ls -1 $(BUILD_DIR)-fuzz/findings/$$t/ | sed "s|^|   $$t: |"; done; \
	  exit 1; \
	fi; \
	echo "== no findings"

# Each target's seed corpus run once through its libFuzzer program (no mutation): CI's proof that
# the tree builds with clang and that no seed crashes, leaks or hangs. Its time-out only catches a
# hang: how fast a seed runs is the benchmarks' business, and a busy CI machine must not fail it.
FUZZ_REPLAY_TIMEOUT ?= 600
fuzz-replay: fuzz
	@failed=""; \
	for t in $(FUZZ_TARGETS); do \
	  QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=$(ASAN_UNWIND_OPTIONS) $(BUILD_DIR)-fuzz/fuzz/fuzz_$$t fuzz/corpus/$$t -runs=0 -timeout=$(FUZZ_REPLAY_TIMEOUT) \
	    -artifact_prefix=$(BUILD_DIR)-fuzz/replay-$$t- >$(BUILD_DIR)-fuzz/replay-$$t.log 2>&1 \
	    || { failed="$$failed $$t"; tail -n 60 $(BUILD_DIR)-fuzz/replay-$$t.log; }; \
	done; \
	if [ -n "$$failed" ]; then echo "== seeds fail in:$$failed"; exit 1; fi; \
	echo "== every seed of $(words $(FUZZ_TARGETS)) targets replayed"

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer (with LeakSanitizer),
# run by hand (SANITIZE_LABELS: a few labels only, e.g. "base fills"). The children the tests
# start inherit these options; their reports fail the test that started them.
SANITIZE_LABELS ?=
sanitize: deps
	@cmake -S . -B $(BUILD_DIR)-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Sanitize >/dev/null
	@cmake --build $(BUILD_DIR)-sanitize -j $(JOBS)
	cd $(BUILD_DIR)-sanitize && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:$(ASAN_UNWIND_OPTIONS) \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=$(CURDIR)/fuzz/ubsan.supp \
	  ctest --output-on-failure --timeout 600 -j $(JOBS) $(if $(strip $(SANITIZE_LABELS)),-L '^($(subst $(space),|,$(strip $(SANITIZE_LABELS))))$$')

# The whole tree and the whole suite under ThreadSanitizer, by hand (TSAN_LABELS: a few labels
# only, e.g. "base fills"). Qt and GLib are not instrumented: tests/tsan.supp has ThreadSanitizer
# ignore the C library calls they make themselves, and says why. The build step runs a program of
# ours too (the icon tool draws through Qt's painting threads), so it gets the same file.
TSAN_LABELS ?=
TSAN_OPTIONS_RUN := halt_on_error=1:second_deadlock_stack=1:suppressions=$(CURDIR)/tests/tsan.supp
empty :=
space := $(empty) $(empty)
tsan: deps
	@cmake -S . -B $(BUILD_DIR)-tsan -G Ninja -DCMAKE_BUILD_TYPE=Tsan >/dev/null
	@TSAN_OPTIONS=$(TSAN_OPTIONS_RUN) cmake --build $(BUILD_DIR)-tsan -j $(JOBS)
	cd $(BUILD_DIR)-tsan && QT_QPA_PLATFORM=offscreen TSAN_OPTIONS=$(TSAN_OPTIONS_RUN) \
	  ctest --output-on-failure --timeout 900 -j $(JOBS) $(if $(strip $(TSAN_LABELS)),-L '^($(subst $(space),|,$(strip $(TSAN_LABELS))))$$')

clean:
	rm -rf $(BUILD_DIR) $(BUILD_DIR)-bench $(BUILD_DIR)-fuzz $(BUILD_DIR)-sanitize $(BUILD_DIR)-tsan
