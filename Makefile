# Set-up and everyday commands; CMake does the building in build/.
#   make        install what is missing, build the two programs and the Python module, say
#               where they are
#   make run    the same, then open the window (when there is a display)
#   make test   install what is missing, build everything, run every test (the C++ ones also
#               under the sanitizers, the Python module's with pytest), build as a packager
#               does (Release), check the formatting
#               WARNINGS_AS_ERRORS=ON (as CI runs it) makes every compiler warning an error

BUILD_DIR      := build
SANITIZE_DIR   := build-sanitize
RELEASE_DIR    := build-release
WARNINGS_AS_ERRORS ?= OFF
CMAKE_WARNINGS := -DCMAKE_COMPILE_WARNING_AS_ERROR=$(WARNINGS_AS_ERRORS)
JOBS           := $(shell nproc 2>/dev/null || echo 2)
SUDO           := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
# Debian's interpreter, which the module is built for, whatever python3 comes first on PATH.
PYTHON         := /usr/bin/python3

# Debian 12 packages the build and the tests need.
PACKAGES       := cmake g++ make pkg-config qt6-base-dev libgl-dev googletest libgtest-dev \
                  libgmock-dev libbenchmark-dev fonts-liberation2 desktop-file-utils man-db dpkg-dev clang-format \
                  libspng-dev zlib1g-dev libtiff-dev libjpeg62-turbo-dev libzip-dev libcli11-dev nlohmann-json3-dev chromium \
                  pybind11-dev python3-dev python3-numpy python3-pytest python3-pandas \
                  python3-dask python3-distributed
# Only for looking at the window, timing whole commands and fuzzing.
EXTRA_PACKAGES := xvfb xauth xdotool libxcb1-dev imagemagick hyperfine clang libclang-rt-14-dev python3-skimage

.PHONY: all setup setup-extra programs build run install package test test-fast test-python \
        test-sanitize test-release check-format bench bench-command bench-descriptors bench-labels \
        fuzz format clean

all: programs

setup:
	@PACKAGES="$(PACKAGES)" SUDO="$(SUDO)" sh tools/install-packages.sh

setup-extra:
	@PACKAGES="$(EXTRA_PACKAGES)" SUDO="$(SUDO)" sh tools/install-packages.sh

$(BUILD_DIR)/CMakeCache.txt:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_WARNINGS)

# Only the window, the batch tool and the Python module, not the tests and benchmarks.
programs: setup $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS) --target korvane korvane-measure _korvane
	@echo "built: $(BUILD_DIR)/shell/korvane (the window), $(BUILD_DIR)/cli/korvane-measure and"
	@echo "       the Python package korvane in $(BUILD_DIR)/python (PYTHONPATH=$(BUILD_DIR)/python)"

build: setup $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: programs
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then $(BUILD_DIR)/shell/korvane; \
	else echo "built; no display here, so the window was not opened"; fi

test: check-format test-fast test-python test-sanitize test-release

# The committed .clang-format is the style; a file that differs fails the check.
check-format: setup
	clang-format --dry-run --Werror $$(git ls-files '*.cpp' '*.h')

# Reconfigured each time so that WARNINGS_AS_ERRORS takes effect on an existing build folder.
test-fast: setup
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_WARNINGS)
	cmake --build $(BUILD_DIR) -j $(JOBS)
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The Python module against arrays and against korvane-measure of the same build; pytest's own
# summary line ends the output, and any failure (or no test found) fails make.
test-python: build
	PYTHONPATH=$(BUILD_DIR)/python KORVANE_MEASURE=$(CURDIR)/$(BUILD_DIR)/cli/korvane-measure \
	  PYTHONDONTWRITEBYTECODE=1 $(PYTHON) -m pytest -p no:cacheprovider python/tests

# The same C++ tests built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: setup
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=Debug -DKORVANE_SANITIZE=ON $(CMAKE_WARNINGS)
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

# What a packager types: a plain Release build of everything must compile, warnings included
# (GCC's -O3 warns of things the other builds never see).
test-release: setup
	cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release $(CMAKE_WARNINGS)
	cmake --build $(RELEASE_DIR) -j $(JOBS)

# PREFIX (default /usr/local) and DESTDIR as usual.
PREFIX ?= /usr/local
install: programs
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# A Debian package in build/: korvane_2.1_<arch>.deb.
package: programs
	cd $(BUILD_DIR) && cpack -G DEB

bench: build
	$(BUILD_DIR)/bench/korvane_bench

# korvane-measure on 1,000 lesion-like masks, timed by hyperfine.
bench-command: build setup-extra
	rm -rf $(BUILD_DIR)/bench-masks && mkdir -p $(BUILD_DIR)/bench-masks
	$(BUILD_DIR)/bench/korvane_make_masks 1000 $(BUILD_DIR)/bench-masks
	hyperfine --warmup 1 --runs 5 \
	  '$(BUILD_DIR)/cli/korvane-measure -j $(JOBS) $(BUILD_DIR)/bench-masks > /dev/null'

# korvane-measure --descriptors against a plain JSON batch on the same 1,000 masks, -j 1, timed
# by hyperfine; the figure is the ratio of their CPU times (user + system).
bench-descriptors: build setup-extra
	rm -rf $(BUILD_DIR)/bench-masks && mkdir -p $(BUILD_DIR)/bench-masks
	$(BUILD_DIR)/bench/korvane_make_masks 1000 $(BUILD_DIR)/bench-masks
	hyperfine -N --warmup 2 --runs 15 --export-json $(BUILD_DIR)/bench-descriptors.json \
	  '$(BUILD_DIR)/cli/korvane-measure -j 1 --format json $(BUILD_DIR)/bench-masks' \
	  '$(BUILD_DIR)/cli/korvane-measure -j 1 --descriptors --format json $(BUILD_DIR)/bench-masks'
	/usr/bin/python3 bench/hyperfine_cpu.py $(BUILD_DIR)/bench-descriptors.json

# korvane-measure --labels on a 2048 x 2048 16-bit label image of 3,600 cells, beside
# scikit-image's regionprops_table on the same file, timed by hyperfine.
bench-labels: build setup-extra
	$(BUILD_DIR)/bench/korvane_make_label_image 2048 2048 60 60 $(BUILD_DIR)/cells-2048.png
	hyperfine --warmup 1 --runs 10 \
	  '$(BUILD_DIR)/cli/korvane-measure --labels --format csv $(BUILD_DIR)/cells-2048.png > /dev/null' \
	  '/usr/bin/python3 bench/regionprops_labels.py $(BUILD_DIR)/cells-2048.png > /dev/null'

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(RELEASE_DIR)

# Fuzzes the mask reader and the passes (clang's libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer). FUZZ_SECONDS sets how long; new inputs go to fuzz/corpus-work/.
# FUZZ_TARGET=reader_fuzzer fuzzes the reader alone through a file, many times faster;
# FUZZ_TARGET=decode_fuzzer the batch tool's BMP, PNG, TIFF and JPEG decoders;
# FUZZ_TARGET=object_finder_fuzzer the object finder on any decoded layout; label_fuzzer label
# images and their passes; zip_fuzzer ZIP archives. fuzz/seeds holds a file of every layout.
FUZZ_DIR     := build-fuzz
FUZZ_SECONDS ?= 600
FUZZ_TARGET  ?= bmp_fuzzer
fuzz: setup setup-extra
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -DKORVANE_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(FUZZ_DIR) -j $(JOBS)
	mkdir -p fuzz/corpus-work
	$(FUZZ_DIR)/fuzz/$(FUZZ_TARGET) -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=2048 \
	  -max_len=65536 -timeout=10 -print_final_stats=1 fuzz/corpus-work fuzz/corpus fuzz/corpus-decode \
	  fuzz/seeds \
	  tests/data/bmp-suite/g tests/data/bmp-suite/q tests/data/bmp-suite/b
