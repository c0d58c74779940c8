# Set-up, build, run and test on Debian 12.
#   make run   installs what is missing, builds, starts the program in build/program
#   make test  installs what is missing, builds, runs every test
#   make benchmark  installer download/unpack against curl and bsdtar (bench/run.py)

BUILD_DIR ?= build
JOBS      ?= $(shell nproc)

# Everything the build and the tests need, from Debian's own archive.
PACKAGES := cmake g++ make pkg-config qtbase5-dev qtbase5-dev-tools libqt5serialport5-dev \
            libarchive-dev libgumbo-dev mingw-w64 mame mame-tools \
            python3 openssl curl libarchive-tools xdg-user-dirs

.PHONY: all deps build run test benchmark clean

all: build

deps:
	@missing=$$(for p in $(PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	    if [ "$$(id -u)" = 0 ]; then \
	        echo "Installing:" $$missing; \
	        export DEBIAN_FRONTEND=noninteractive; \
	        apt-get update && apt-get install -y --no-install-recommends $$missing; \
	    else \
	        echo "Missing packages. Run:"; \
	        echo "  sudo apt-get update && sudo apt-get install -y $$missing"; \
	        exit 1; \
	    fi; \
	fi

$(BUILD_DIR)/CMakeCache.txt:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	cd $(BUILD_DIR)/program && ./brambix

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

benchmark: build
	python3 bench/run.py $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR)
