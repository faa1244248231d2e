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

# There is no window to draw in yet, so the game flies its demo headless on the test range and
# tells what happened.
play: build
	$(BUILD)/aerolith --headless --scene TestRange --script scripts/demo.txt

test: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

bench: build
	@for b in $(BUILD)/bench/*; do echo "== $$b"; $$b; done

clean:
	rm -rf $(BUILD)
