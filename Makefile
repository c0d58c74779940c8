# Set-up, build, run and test on Debian 12.
#   make run   installs what is missing, builds, starts the program in build/program
#   make test  installs what is missing, builds, builds the MAME peers (as root), runs every test
#   make check builds and runs every test but the MAME peers' and the cross builds' (no root needed);
#              TESTS=fast for the seconds-long ones, TESTS=test_roms for one (a ctest name pattern)
#   make peers the Debian 11, 13 and unstable chroots with their MAME, for the tests (tests/peers/make_peer.sh)
#   make benchmark  installer download/unpack against curl and bsdtar (bench/run.py), start-up beside a bare
#                   window (bench/startup.py), the command builder and a system change (bench/bench_launch),
#                   the software-list dialog's first and second open (bench/bench_media), identifying ROM
#                   files against sha1sum (bench/bench_roms), 127 TI files onto a disk and off it against
#                   plain files (bench/bench_tifiles)
#   make fuzz  installs clang, builds the fuzz targets in build-fuzz; FUZZ_SECONDS=600 also runs them
#   make test-sanitize  builds and runs every test with AddressSanitizer and UBSan in build-asan
#   make screenshots  every tab of the window at 1024x768, at 1366x768 at 125 % and at 150 % as PNG files in
#                     build/screenshots
#   make cross-rpi  installs what is missing, builds everything for the Raspberry Pi (arm64) in build-arm64

BUILD_DIR ?= build
ARM64_BUILD_DIR ?= build-arm64
JOBS      ?= $(shell nproc)
FUZZ_DIR     ?= build-fuzz
FUZZ_SECONDS ?= 0
SANITIZE_DIR ?= build-asan

# Everything the build and the tests need, from Debian's own archive. Every library here is named by its
# -dev package: on x86-64 the arm64 cross-build (a test too) installs each of them again for arm64.
PACKAGES := cmake g++ make pkg-config qtbase5-dev qtbase5-dev-tools libqt5serialport5-dev \
            libarchive-dev libgumbo-dev libcurl4-openssl-dev zlib1g-dev mingw-w64 mame mame-tools \
            python3 openssl curl libarchive-tools xdg-user-dirs xdg-utils zip libbenchmark-dev \
            debootstrap iproute2 xvfb openbox
# Only `make fuzz` needs clang and its libFuzzer runtime; everything else builds with g++.
FUZZ_PACKAGES := clang-14 libclang-rt-14-dev
ifeq ($(shell dpkg --print-architecture 2>/dev/null),amd64)
CROSS_PACKAGES = crossbuild-essential-arm64 $(addsuffix :arm64,$(filter %-dev,$(PACKAGES)))
endif

.PHONY: all deps build run test check peers benchmark cross-rpi clean fuzz test-sanitize screenshots

all: build

deps:
	@missing=$$(for p in $(PACKAGES) $(CROSS_PACKAGES) $(EXTRA_PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || printf '%s ' $$p; done); \
	addarch=; case "$$missing" in *:arm64*) \
	    dpkg --print-foreign-architectures | grep -qx arm64 || addarch="dpkg --add-architecture arm64"; esac; \
	if [ -n "$$missing" ]; then \
	    if [ "$$(id -u)" = 0 ]; then \
	        echo "Installing:" $$missing; \
	        export DEBIAN_FRONTEND=noninteractive; \
	        { [ -z "$$addarch" ] || $$addarch; } && \
	        apt-get update && apt-get install -y --no-install-recommends $$missing; \
	    else \
	        echo "Missing packages. Run:"; \
	        echo "  $${addarch:+sudo $$addarch && }sudo apt-get update && sudo apt-get install -y $$missing"; \
	        exit 1; \
	    fi; \
	fi

$(BUILD_DIR)/CMakeCache.txt:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	cd $(BUILD_DIR)/program && ./brambix

test: build peers
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The loop while working: labels from tests/labels.cmake; TESTS names a label (fast, gui) or a test pattern.
TESTS ?=
check: build
	@case "$(TESTS)" in \
	    "") set -- -LE 'peers|cross' ;; fast|gui|peers|cross) set -- -L '$(TESTS)' ;; *) set -- -R '$(TESTS)' ;; \
	esac; cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) "$$@"

# The MAME of Debian 11 (bullseye, 0.228), Debian 13 (trixie, 0.276) and Debian unstable (sid), each in a
# chroot with a launcher in $(PEERS_DIR)/bin, for the tests that have every MAME judge the commands. Built
# once, then reused without the network. Unstable's archive may be unreachable or its mame uninstallable, and
# bullseye may have left both this machine's archive and the archive of old releases: that leaves a reason
# in $(PEERS_DIR)/SUITE.failed, which its test entry reports, and does not stop make.
PEERS_DIR := $(BUILD_DIR)/mame-peers
PEER_SUITES := bullseye trixie sid
peers: deps
	@if [ "$$(id -u)" = 0 ]; then \
	    tests/peers/make_peer.sh --optional sid $(PEERS_DIR) $(CURDIR) & sid=$$!; \
	    tests/peers/make_peer.sh --optional bullseye $(PEERS_DIR) $(CURDIR) & bullseye=$$!; \
	    tests/peers/make_peer.sh trixie $(PEERS_DIR) $(CURDIR); trixie=$$?; \
	    wait $$sid; sid=$$?; wait $$bullseye; bullseye=$$?; \
	    for status in $$trixie $$sid $$bullseye; do [ $$status = 0 ] || exit $$status; done; \
	else \
	    missing=$$(for s in $(PEER_SUITES); do [ -x $(PEERS_DIR)/bin/mame-$$s ] || [ -f $(PEERS_DIR)/$$s.failed ] || printf '%s ' $$s; done); \
	    if [ -n "$$missing" ]; then \
	        echo "Missing MAME peers (Debian chroots with their MAME, for the tests):" $$missing; \
	        echo "Building them needs root. Run:"; \
	        echo "  sudo make peers"; \
	        exit 1; \
	    fi; \
	fi

benchmark: build
	python3 bench/run.py $(BUILD_DIR)
	python3 bench/startup.py $(BUILD_DIR)
	$(BUILD_DIR)/bench/bench_launch
	$(BUILD_DIR)/bench/bench_media
	$(BUILD_DIR)/bench/bench_emulator
	@# The same check with the other releases' MAMEs, each with a home folder of its own.
	for m in $(BUILD_DIR)/mame-peers/bin/mame-*; do [ ! -x "$$m" ] || { echo "$$m:"; \
	    home=$$(mktemp -d) && HOME=$$home BRAMBIX_MAME=$$m $(BUILD_DIR)/bench/bench_emulator; rm -rf "$$home"; }; done
	$(BUILD_DIR)/bench/bench_start
	$(BUILD_DIR)/bench/bench_roms
	$(BUILD_DIR)/bench/bench_tifiles
	$(BUILD_DIR)/bench/bench_live

# Every tab on a fixed configuration into $(BUILD_DIR)/screenshots: on a 1024x768 screen, on 1366x768 at
# 125 % and at 150 % (the screen 1024x768 in Qt's units). Offscreen; QT_QPA_PLATFORM=xcb with DISPLAY set
# takes them on an X server (Xvfb) instead, with its fonts.
screenshots: build
	$(BUILD_DIR)/tools/screenshots $(BUILD_DIR)/screenshots 1024x768
	QT_SCALE_FACTOR=1.25 $(BUILD_DIR)/tools/screenshots $(BUILD_DIR)/screenshots 1366x768
	QT_SCALE_FACTOR=1.5 $(BUILD_DIR)/tools/screenshots $(BUILD_DIR)/screenshots 1536x1152

cross-rpi: deps
	cmake -D BINARY_DIR=$(abspath $(ARM64_BUILD_DIR)) -D JOBS=$(JOBS) -P cmake/cross_rpi.cmake

# libFuzzer executables with AddressSanitizer and UBSan; FUZZ_SECONDS > 0 then fuzzes each that long (fuzz/run.sh).
fuzz: EXTRA_PACKAGES = $(FUZZ_PACKAGES)
fuzz: deps
	cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 -DBRAMBIX_FUZZ=ON
	cmake --build $(FUZZ_DIR) --target fuzzers -j $(JOBS)
	@if [ "$(FUZZ_SECONDS)" -gt 0 ]; then fuzz/run.sh $(FUZZ_DIR) $(FUZZ_SECONDS); fi

# The whole suite with AddressSanitizer and UBSan: any report fails its test. tests/lsan.supp names the
# leaks of system libraries that are not ours to mend. Leak stacks stop at the first Qt frame; for whole
# ones run with ASAN_OPTIONS=fast_unwind_on_malloc=0 (about ten times slower).
SANITIZE_FLAGS := -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer
test-sanitize: deps
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS="$(SANITIZE_FLAGS)" \
	    -DBRAMBIX_CHECK_ARM64=OFF
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && QT_QPA_PLATFORM=offscreen UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	    LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD_DIR) $(ARM64_BUILD_DIR)
