# Two commands do everything on a fresh Debian 12 machine:
#   make run    build (release) and play the game
#   make test   build with ASan and UBSan and run every test tier
# `make install` puts the game (one file, its media inside) and the runtime for other games (library,
# headers, pkg-config and CMake files, korvane-pack) under PREFIX.
.PHONY: all run test install bench fuzz bootstrap build build-test clean format

JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
CMAKE_FLAGS ?=

all: build

bootstrap:
	@bash scripts/bootstrap

build: bootstrap
	@cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null
	@cmake --build build -j $(JOBS)

run: build
	@bash scripts/run-game build/bin/zephyrine

# Builds only what it installs, no test or benchmark.
install: bootstrap
	@cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null
	@cmake --build build -j $(JOBS) --target installable
	@cmake --install build --prefix "$(PREFIX)"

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
	rm -rf build build-test build-fuzz
