# Thin wrapper over the CMake presets. `make run` plays the game, `make test`
# runs every test; both install what is missing first (`make run` only the
# game's own packages).
.PHONY: all setup linux asan windows run lint test test-linux test-asan test-windows bench package screenshots art contact-sheet clean

all: linux windows

# SETUP_DONE=1 skips the package check (sub-makes that already had it).
setup:
	@[ -n "$(SETUP_DONE)" ] || tools/setup.sh

linux: setup
	@cmake --preset linux >/dev/null
	@cmake --build --preset linux

asan: setup
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan

windows: setup
	@cmake --preset windows >/dev/null
	@cmake --build --preset windows

# A player's way in: only the game's own packages and the game itself, built
# apart from the developer's tree; it looks for its cues in the working folder.
run:
	@tools/setup.sh game
	@cmake --preset game >/dev/null
	@cmake --build --preset game
	@tools/run-game.sh

# The lint tests alone (layout, shellcheck, pyflakes, clang-tidy on both
# builds): they need configured trees, not built ones.
lint: setup
	@cmake --preset linux >/dev/null
	@cmake --preset windows >/dev/null
	@ctest --preset linux -L lint
	@ctest --preset windows -L lint

test-linux: linux
	ctest --preset linux

test-asan: asan
	ctest --preset asan

# The Windows build makes the host programs its tests run (build/windows/host).
test-windows: windows
	ctest --preset windows

# The three suites in turn, each stopping the run when it fails, so the last
# summary printed is the verdict; the later builds and clang-tidy are made
# meanwhile on the time the tests leave idle (tools/test.sh).
test: setup
	@tools/test.sh

# build/packages/: the .deb from the Linux build, the portable zip from the Windows build.
package: linux windows
	@rm -rf build/packages
	@cpack --config build/linux/CPackConfig.cmake -B build/packages
	@cpack --config build/windows/CPackConfig.cmake -B build/packages
	@rm -rf build/packages/_CPack_Packages
	@ls -l build/packages

# The README's pictures in docs/, cut from the screenshots of the desktop tests
# that take them; run it again when the art or the desktops change.
screenshots: linux windows
	@ctest --preset linux -R '^e2e_linux_(taskbar|hatch)$$'
	@ctest --preset windows -R '^win32_e2e_keys$$'
	@tools/screenshots.sh artifacts docs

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

# Benchmarks: each prints its own figures; the Linux build against its floor program side by side.
bench: linux windows
	@tests/harness/with-desktop none --sound sink -- build/linux/tests/sound/sound_bench assets/sounds
	@tests/harness/with-desktop none --sound sink -- sh -c 'n=0; for i in $$(seq 20); do build/linux/tests/sound/sound_bench assets/sounds >/dev/null 2>&1 && n=$$((n + 1)); done; echo "sound_bench linux: $$n of 20 runs in a row ended cleanly"'
	@PUNITAMA_WINEPREFIX=$(CURDIR)/build/windows/wineprefix tests/harness/with-desktop none --sound sink -- tests/harness/wine-run.sh build/windows/tests/sound/sound_bench.exe assets/sounds
	@tools/bench/qt/bench.sh build/linux
	@PUNITAMA_WINEPREFIX=$(CURDIR)/build/windows/wineprefix tools/bench/win32/bench.sh build/windows
