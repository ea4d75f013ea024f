# Two commands do everything on a fresh Debian 12 machine:
#   make run    build (release) and play the game
#   make test   build with ASan and UBSan and run every test tier
# `make install` puts the game (one file, its media inside) and the runtime for other games (library,
# headers, pkg-config and CMake files, korvane-pack) under PREFIX. `make help` lists every target.
.PHONY: all help run test install package bench fuzz bootstrap build build-game build-test configure clean format

JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
CMAKE_FLAGS ?=

all: build

help:
	@echo "make run         build the game alone (release, build/) and play it; headless: a short run, a screenshot"
	@echo "make build-game  build the game alone, as make run does, without starting it"
	@echo "make build       build everything in release (the default): game, tools, tests and benchmarks"
	@echo "make test        build with ASan and UBSan (build-test/) and run every test tier"
	@echo "make build-test  build with ASan and UBSan (build-test/) without running the tests"
	@echo "make install     install the game and the runtime library under PREFIX ($(PREFIX))"
	@echo "make package     build the Debian packages zephyrine and libkorvane-dev (build/packages/)"
	@echo "make bench       run the benchmarks on the release build"
	@echo "make fuzz        build the fuzzers with clang (build-fuzz/) and run each for a while"
	@echo "make bootstrap   install the Debian packages the build and the tests need"
	@echo "make configure   configure the release build folder build/ only"
	@echo "make format      format the C++ sources with clang-format"
	@echo "make clean       remove the build folders"
	@echo "Variables: JOBS (parallel jobs, $(JOBS)), PREFIX, CMAKE_FLAGS (more cmake -D options)."

bootstrap:
	@bash scripts/bootstrap

configure: bootstrap
# Static unless CMAKE_FLAGS says otherwise each time: a shared build once does not stay in the cache.
	@cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build build -j $(JOBS)

# Only the game and what it is made from: a newcomer's first run waits for no test or benchmark.
build-game: configure
	@cmake --build build -j $(JOBS) --target zephyrine

run: build-game
	@bash scripts/run-game build/bin/zephyrine

# Builds only what it installs, no test or benchmark.
install: configure
	@cmake --build build -j $(JOBS) --target installable
	@cmake --install build --prefix "$(PREFIX)"

# The packages hold what make install installs, so they too wait for no test or benchmark.
package: configure
	@cmake --build build -j $(JOBS) --target installable
	@cd build && cpack -G DEB -D CPACK_DEBIAN_COMPRESSION_TYPE=xz
	@ls build/packages/*.deb

build-test: bootstrap
	@cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVANE_SANITIZE=ON \
		-DKORVANE_WERROR=$${CI:+ON} $(CMAKE_FLAGS) >/dev/null
	@cmake --build build-test -j $(JOBS)

test: build-test
	@bash scripts/run-tests build-test

bench: build
	@bash scripts/run-benchmarks build

fuzz: bootstrap
	@CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DKORVANE_FUZZ=ON -DKORVANE_TESTS=OFF -DKORVANE_BENCH=OFF >/dev/null
	@cmake --build build-fuzz -j $(JOBS)
	@bash scripts/run-fuzzers build-fuzz

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build build-test build-tsan build-fuzz
