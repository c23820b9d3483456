# Thin wrapper over the CMake presets. `make run` plays the game, `make test`
# runs every test; both install what is missing first.
.PHONY: all setup linux asan windows run test test-linux test-asan test-windows bench package art contact-sheet clean

all: linux windows

setup:
	@tools/setup.sh

linux: setup
	@cmake --preset linux >/dev/null
	@cmake --build --preset linux

asan: setup
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan

windows: setup
	@cmake --preset windows >/dev/null
	@cmake --build --preset windows

# The game looks for its sound cues in the working directory.
run: linux
	@tools/run-game.sh

test-linux: linux
	ctest --preset linux

test-asan: asan
	ctest --preset asan

test-windows: windows
	ctest --preset windows

# Each suite stops the run when it fails, so the last summary printed is the verdict.
test: setup
	@$(MAKE) --no-print-directory test-windows
	@$(MAKE) --no-print-directory test-asan
	@$(MAKE) --no-print-directory test-linux

# The shipped icons and pictures, made from the XPM sources in assets/src.
art: setup
	@cmake --preset linux >/dev/null
	@cmake --build --preset linux --target artgen
	@build/linux/tools/artgen/artgen build assets/src assets

# artifacts/contact-sheet.png: every shipped image enlarged, for review.
contact-sheet: setup
	@tools/artgen/contact-sheet.sh

clean:
	rm -rf build

# Side-by-side figures of each build against its floor program.
bench: linux
	@tools/bench/qt/bench.sh build/linux
