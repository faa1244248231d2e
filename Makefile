# The two ways in: `make play` builds and runs the game, `make test` builds and runs every test.
# Both install what is missing first.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: setup build play test bench clean

setup:
	@tools/setup.sh

build: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release > /dev/null
	@cmake --build $(BUILD) -j$(JOBS)

# There is no window to draw in yet, so the game runs headless through its demo script and
# tells what happened.
play: build
	$(BUILD)/aerolith --headless --script scripts/demo.txt

test: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

bench: build
	@for b in $(BUILD)/bench/*; do echo "== $$b"; $$b; done

clean:
	rm -rf $(BUILD)
