# Quick start: `make run` (set up, build, run the demo) and `make test` (set up, build, test).
MAKEFLAGS += --no-print-directory
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
BUILD   ?= build
SANBUILD ?= build-sanitize
BENCHBUILD ?= build-bench
FUZZBUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
CMAKE_FLAGS ?=

.PHONY: all setup build run test sanitize bench fuzz install clean

all: build

setup:
	@bash scripts/setup.sh

$(BUILD)/CMakeCache.txt: | setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null

build: setup $(BUILD)/CMakeCache.txt
	@cmake --build $(BUILD) -j $(JOBS)

# The demo needs the library and the tool only; `make test` builds the test programs.
run: setup $(BUILD)/CMakeCache.txt
	@cmake --build $(BUILD) -j $(JOBS) --target quor_cli
	@$(BUILD)/tools/quor/quor demo

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

sanitize: setup
	@cmake -S . -B $(SANBUILD) -DCMAKE_BUILD_TYPE=Debug -DQUOR_SANITIZE=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(SANBUILD) -j $(JOBS)
	@cd $(SANBUILD) && ctest --output-on-failure -j $(JOBS)

bench:
	@bash scripts/setup.sh --bench
	@cmake -S . -B $(BENCHBUILD) -DCMAKE_BUILD_TYPE=Release -DQUOR_BUILD_BENCH=ON -DQUOR_BUILD_TESTS=OFF -DQUOR_BUILD_TOOLS=ON >/dev/null
	@cmake --build $(BENCHBUILD) -j $(JOBS)
	@bash bench/compare.sh $(BENCHBUILD)

# Builds every fuzz target with clang and runs each for FUZZ_SECONDS on its corpus
# (fuzz/corpus/<name>, created when missing).
fuzz:
	@bash scripts/setup.sh --fuzz
	@cmake -S . -B $(FUZZBUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DQUOR_BUILD_FUZZ=ON -DQUOR_BUILD_TESTS=OFF -DQUOR_BUILD_TOOLS=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(FUZZBUILD) -j $(JOBS)
	@for f in $(FUZZBUILD)/fuzz/fuzz_*; do \
	  name=$${f##*/fuzz_}; mkdir -p fuzz/corpus/$$name; \
	  echo "== $$name ($(FUZZ_SECONDS) s)"; \
	  if ! $$f -max_total_time=$(FUZZ_SECONDS) fuzz/corpus/$$name > $(FUZZBUILD)/$$name.log 2>&1; then \
	    tail -n 40 $(FUZZBUILD)/$$name.log; exit 1; fi; \
	  tail -n 1 $(FUZZBUILD)/$$name.log; \
	done

install: build
	@cmake --install $(BUILD) $(if $(PREFIX),--prefix $(PREFIX))

clean:
	@rm -rf $(BUILD) $(SANBUILD) $(BENCHBUILD) $(FUZZBUILD)
