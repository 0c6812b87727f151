# Builds the installation tree under build/ and runs the tests, over CMake and Ninja.
BUILD   := build
RELEASE := $(BUILD)/release
ASAN    := $(BUILD)/asan
FUZZ    := $(BUILD)/fuzz
# Seconds each fuzz program runs.
FUZZ_SECONDS ?= 60

.PHONY: all demo test fuzz release asan clean

all: release

$(RELEASE)/build.ninja:
	cmake -S . -B $(RELEASE) -G Ninja -DCMAKE_BUILD_TYPE=Release

$(ASAN)/build.ninja:
	cmake -S . -B $(ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DULC_SANITIZE=ON

release: $(RELEASE)/build.ninja
	cmake --build $(RELEASE)

asan: $(ASAN)/build.ninja
	cmake --build $(ASAN)

# The main job as far as it stands: a program in the form of generated code, run in a scratch directory.
demo: release
	rm -rf $(RELEASE)/demo && mkdir -p $(RELEASE)/demo
	cd $(RELEASE)/demo && KESTAVIN=$(CURDIR)/$(RELEASE)/kestavin/ ../tests/run3_demo; echo "exit status $$?"

test: release asan
	ctest --test-dir $(RELEASE) --output-on-failure -j $$(nproc)
	ctest --test-dir $(ASAN) --output-on-failure -j $$(nproc)

$(FUZZ)/build.ninja:
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DULC_FUZZ=ON

# Each fuzz program of tests/fuzz runs for FUZZ_SECONDS from its seed inputs, in a scratch directory.
fuzz: $(FUZZ)/build.ninja
	cmake --build $(FUZZ)
	for f in $(FUZZ)/tests/fuzz/fuzz_*; do \
	  name=$${f##*/fuzz_}; work=$(FUZZ)/run/$$name; \
	  rm -rf $$work && mkdir -p $$work/corpus && cp tests/fuzz/$$name/* $$work/corpus/ && \
	  (cd $$work && $(CURDIR)/$$f -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=4096 corpus \
	     > fuzz.log 2>&1) || { tail -40 $$work/fuzz.log; exit 1; }; \
	  tail -2 $$work/fuzz.log; \
	done

clean:
	rm -rf $(BUILD)
