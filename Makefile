# The two quick-start commands are `make run` and `make test`; both install what is missing first.
JOBS ?= $(shell nproc)
DATA ?=
FUZZ_SECONDS ?= 30

.PHONY: deps run test tsan bench fuzz clean

deps:
	@bash scripts/install-deps.sh

build/test/build.ninja: | deps
	cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DARDENT_SANITIZE=ON -DARDENT_TESTS=ON

build/release/build.ninja: | deps
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DARDENT_TESTS=OFF

build/tsan/build.ninja: | deps
	cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DARDENT_TSAN=ON -DARDENT_TESTS=ON

build/bench/build.ninja: | deps
	cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DARDENT_TESTS=OFF -DARDENT_BENCH=ON

build/fuzz/build.ninja: | deps
	CC=clang-14 CXX=clang++-14 cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DARDENT_TESTS=OFF -DARDENT_FUZZ=ON -DARDENT_WERROR=OFF

test: deps build/test/build.ninja
	cmake --build build/test -j $(JOBS)
	cd build/test && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ARDENT_HEADLESS=1 \
	  ctest --output-on-failure -j $(JOBS)

# The tests that run the timer thread against the game thread, the GL context's hand-over between a
# presenting thread and the game thread (each of its orderings forced), and the video decoder's threads, built
# with ThreadSanitizer. Races inside the GL driver's own libraries (not built with it) are suppressed by
# tests/tsan.supp, which names only those libraries.
TSAN_TESTS ?= InputRingStress.*:EventTimerThread.*:ScreenLayer.PresentingFromAnotherThreadWhileTheGameDraws:HandOver.*:PlayerTest.*:AudioHookTest.*:TheoraTest.*
tsan: deps build/tsan/build.ninja
	cmake --build build/tsan -j $(JOBS) --target ardent_tests
	cd build/tsan && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ARDENT_HEADLESS=1 \
	  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$(CURDIR)/tests/tsan.supp" \
	  ./ardent_tests --gtest_filter='$(TSAN_TESTS)' && \
	  ./ardent_tests --gtest_filter='$(TSAN_TESTS)' --gtest_list_tests | grep -q PresentingFromAnotherThread

# Runs the program beside a data folder: the one given by DATA=<folder holding data/>, else the sample
# data set made in build/release (the only folder ever written with it). With no display it runs headless.
# A folder the installer refuses ends the run there (scripts/run.sh). RUN_BUILD names another configured
# build folder to run from (the tests run this recipe on theirs).
RUN_BUILD ?= build/release
run: deps $(RUN_BUILD)/build.ninja
	cmake --build $(RUN_BUILD) -j $(JOBS) --target ardentfall ardent_install
	@bash scripts/run.sh $(RUN_BUILD) "$(DATA)"

# Each benchmark runs BENCH_REPETITIONS times, the repetitions of all of them interleaved in random order, so
# that a busy moment of the machine spreads over every benchmark; the run ends with the tables of each
# benchmark against its partner and of the budgets, from the medians. BENCH_FILTER is a regular expression
# passed as it was given (its value unexpanded: `$` ends a name there, it is no make variable).
BENCH_REPETITIONS ?= 5
BENCH_FILTER ?= .
bench: deps build/bench/build.ninja
	cmake --build build/bench -j $(JOBS)
	./build/bench/ardent_bench --benchmark_repetitions=$(BENCH_REPETITIONS) \
	  --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
	  --benchmark_filter='$(value BENCH_FILTER)'

fuzz: deps build/fuzz/build.ninja
	cmake --build build/fuzz -j $(JOBS)
	FUZZ_SECONDS=$(FUZZ_SECONDS) bash fuzz/run.sh build/fuzz

clean:
	rm -rf build
