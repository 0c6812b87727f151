# Builds the installation tree under build/ and runs the tests, over CMake and Ninja. A tree is
# configured after .ci/needs has installed what the machine lacks for it.
BUILD   := build
RELEASE := $(BUILD)/release
ASAN    := $(BUILD)/asan

.PHONY: all tree demo test bench fuzz release asan clean

all: tree

$(RELEASE)/build.ninja:
	.ci/needs
	cmake -S . -B $(RELEASE) -G Ninja -DCMAKE_BUILD_TYPE=Release

$(ASAN)/build.ninja:
	.ci/needs
	cmake -S . -B $(ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DULC_SANITIZE=ON

# The installation tree alone: ulc, ulcb, the run-time libraries and the installation files.
tree: $(RELEASE)/build.ninja
	cmake --build $(RELEASE) --target kestavin

# The tree and the tests.
release: $(RELEASE)/build.ninja
	cmake --build $(RELEASE)

# The benchmarks of bench/, run by hand.
bench: $(RELEASE)/build.ninja
	cmake --build $(RELEASE) --target benchmarks

asan: $(ASAN)/build.ninja
	cmake --build $(ASAN)

# The whole chain in a scratch directory: the example tests/programs/hello compiled by ulc, built
# by ulcb and run, each step's exit status printed; a failing step stops the demo.
demo: tree
	rm -rf $(RELEASE)/demo && mkdir -p $(RELEASE)/demo
	cp tests/programs/hello/*.e tests/programs/hello/*.pdl $(RELEASE)/demo/
	cd $(RELEASE)/demo && KESTAVIN=$(CURDIR)/$(RELEASE)/kestavin/ ../kestavin/bin/ulc hello; \
	  s=$$?; echo "ulc: exit status $$s"; exit $$s
	cd $(RELEASE)/demo && ../kestavin/bin/ulcb; s=$$?; echo "ulcb: exit status $$s"; exit $$s
	cd $(RELEASE)/demo && ./hello; s=$$?; echo "hello: exit status $$s"; exit $$s

test: release asan
	ctest --test-dir $(RELEASE) --output-on-failure -j $$(nproc)
	ctest --test-dir $(ASAN) --output-on-failure -j $$(nproc)

# The object-file reader fed arbitrary bytes for a bounded time (clang's libFuzzer).
fuzz: release
	tests/fuzz/objfile_run 60

clean:
	rm -rf $(BUILD)
