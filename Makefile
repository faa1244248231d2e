# The two ways in: `make play` builds and runs the game, `make test` builds and runs every test.
# Both install what is missing first.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: setup build play test bench clean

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

clean:
	rm -rf $(BUILD)
