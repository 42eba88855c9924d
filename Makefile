# Quick start: `make run` (set up, build, run the demo) and `make test` (set up, build, test).
MAKEFLAGS += --no-print-directory
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
BUILD   ?= build
SANBUILD ?= build-sanitize
BENCHBUILD ?= build-bench
FUZZBUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
CMAKE_FLAGS ?=

.PHONY: all setup build run test sanitize bench fuzz fuzz-long fuzz-build install clean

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

# Builds every fuzz target with clang and runs each for FUZZ_SECONDS, seeded with its corpus
# fuzz/corpus/<name>; what a run finds goes to $(FUZZBUILD)/corpus/<name>, the repository's
# corpus stays as it is. FUZZ_TARGETS="a b" runs only those targets.
fuzz: fuzz-build
	@$(call fuzz_run,$(FUZZ_SECONDS),)

# The long runs: FUZZ_SECONDS (default 600) a target, one target at a time; then the inputs that
# add coverage are merged into fuzz/corpus/<name> (libFuzzer's -merge=1, which keeps the corpus
# minimal). Prints executions and coverage per target.
fuzz-long: fuzz-build
	@$(call fuzz_run,$(FUZZ_LONG_SECONDS),merge)

FUZZ_LONG_SECONDS = $(if $(filter command line environment,$(origin FUZZ_SECONDS)),$(FUZZ_SECONDS),600)
FUZZ_TARGETS ?=

fuzz-build:
	@bash scripts/setup.sh --fuzz
	@cmake -S . -B $(FUZZBUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DQUOR_BUILD_FUZZ=ON -DQUOR_BUILD_TESTS=OFF -DQUOR_BUILD_TOOLS=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(FUZZBUILD) -j $(JOBS)

# $(call fuzz_run,SECONDS,MERGE): runs the targets in turn; stops at the first finding, showing
# the end of its log (the failing input is saved in $(FUZZBUILD) as crash-*, leak-* or timeout-*).
define fuzz_run
for f in $(if $(FUZZ_TARGETS),$(addprefix $(FUZZBUILD)/fuzz/fuzz_,$(FUZZ_TARGETS)),$(FUZZBUILD)/fuzz/fuzz_*); do \
  name=$${f##*/fuzz_}; mkdir -p fuzz/corpus/$$name $(FUZZBUILD)/corpus/$$name; \
  echo "== $$name ($(1) s)"; \
  if ! $$f -max_total_time=$(1) -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix=$(FUZZBUILD)/ $(FUZZBUILD)/corpus/$$name fuzz/corpus/$$name \
      > $(FUZZBUILD)/$$name.log 2>&1; then \
    tail -n 40 $(FUZZBUILD)/$$name.log; exit 1; fi; \
  grep -E '^#[0-9]+[[:space:]]+DONE' $(FUZZBUILD)/$$name.log | tail -n 1; \
  if [ "$(2)" = merge ]; then \
    $$f -merge=1 fuzz/corpus/$$name $(FUZZBUILD)/corpus/$$name > $(FUZZBUILD)/$$name.merge.log 2>&1 \
      || { tail -n 20 $(FUZZBUILD)/$$name.merge.log; exit 1; }; \
    echo "   corpus: $$(ls fuzz/corpus/$$name | wc -l) files, $$(cat fuzz/corpus/$$name/* | wc -c) bytes"; \
  fi; \
done
endef

install: build
	@cmake --install $(BUILD) $(if $(PREFIX),--prefix $(PREFIX))

clean:
	@rm -rf $(BUILD) $(SANBUILD) $(BENCHBUILD) $(FUZZBUILD)
