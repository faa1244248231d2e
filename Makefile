# The two ways in: `make play` builds and runs the game, `make test` builds and runs every test.
# Both install what is missing first.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: setup build play test bench fuzz clean

setup:
	@tools/setup.sh

build: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release > /dev/null
	@MAKEFLAGS= cmake --build $(BUILD) -j$(JOBS)

# With a display the game starts as a player's does: the intro, then the main menu (pick a
# helicopter, then Play or Free flight; arrows: collective and yaw, WASD: cyclic, or a game pad;
# F11 fullscreen, F12 screenshot). Without one it flies its demo headless and tells what happened.
play: build
	@if [ -n "$$DISPLAY" ]; then \
		$(BUILD)/aerolith; \
	else \
		$(BUILD)/aerolith --headless --scene TestRange --script scripts/demo.txt; \
	fi

test: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

bench: build
	@for b in $(BUILD)/bench/*; do echo "== $$b"; $$b; done

# Every fuzz target (content files, automation scripts, the command line, preferences files)
# built with clang and run at once for FUZZ_SECONDS each; crashes land in build-fuzz/artifacts/.
FUZZ_SECONDS ?= 600
fuzz:
	@tools/setup.sh --fuzz
	@CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAEROLITH_FUZZ=ON \
		-DAEROLITH_TESTS=OFF -DAEROLITH_BENCH=OFF > /dev/null
	@MAKEFLAGS= cmake --build build-fuzz -j$(JOBS) --target fuzz_content fuzz_script fuzz_command_line fuzz_prefs
	@tools/fuzz.sh $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) build-fuzz
