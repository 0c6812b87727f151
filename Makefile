# Builds the installation tree under build/ and runs the tests, over CMake and Ninja.
BUILD   := build
RELEASE := $(BUILD)/release
ASAN    := $(BUILD)/asan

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

# The main job as far as it stands, in a scratch directory: a program in the form of generated
# code run on the run-time library, then the compiler on the example program hello.
demo: release
	rm -rf $(RELEASE)/demo && mkdir -p $(RELEASE)/demo
	cd $(RELEASE)/demo && KESTAVIN=$(CURDIR)/$(RELEASE)/kestavin/ ../tests/run3_demo; echo "exit status $$?"
	cp tests/programs/hello/* $(RELEASE)/demo/
	cd $(RELEASE)/demo && KESTAVIN=$(CURDIR)/$(RELEASE)/kestavin/ ../kestavin/bin/ulc hello; echo "exit status $$?"

test: release asan
	ctest --test-dir $(RELEASE) --output-on-failure -j $$(nproc)
	ctest --test-dir $(ASAN) --output-on-failure -j $$(nproc)

# The object-file reader fed arbitrary bytes for a bounded time (clang's libFuzzer).
fuzz: release
	tests/fuzz/objfile_run 60

clean:
	rm -rf $(BUILD)
