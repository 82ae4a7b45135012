# The commands of the README: `make run` and `make test`, and for installing: `make install`,
# `make package` and `make package-check`. Each installs the Debian packages it needs (once),
# configures and builds first.

BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)

# Everything the build, the tests and the running program need on a fresh Debian 12.
DEBIAN_PACKAGES = cmake ninja-build g++ ccache make \
	qt6-base-dev qt6-tools-dev qt6-multimedia-dev qt6-svg-dev qt6-qpa-plugins \
	libgtest-dev libgmock-dev libbenchmark-dev \
	fonts-dejavu-core tzdata xvfb xauth xdotool poppler-utils \
	dpkg-dev desktop-file-utils appstream shared-mime-info libglib2.0-bin python3 help2man lintian \
	clang llvm libclang-rt-dev clang-format \
	libmosquitto-dev mosquitto qt6-httpserver-dev qt6-websockets-dev chromium openssl

.PHONY: all deps configure build run test sanitize fuzz-build fuzz-seeds fuzz soak bench install package package-check manual clean

all: build

deps:
	@missing=""; \
	for p in $(DEBIAN_PACKAGES); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  sudo=""; [ "$$(id -u)" -eq 0 ] || sudo=sudo; \
	  echo "Installing:$$missing"; \
	  $$sudo apt-get update && DEBIAN_FRONTEND=noninteractive $$sudo apt-get install -y $$missing; \
	fi

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Starts the program on its built-in simulator of a hygro-thermometer (device type 0), so a
# newcomer sees live values without any device. The demonstration runs from a folder of its
# own with its own settings folder and data folder, next to a copy of the program.
DEMO = $(BUILD)/demo

run: build
	mkdir -p $(DEMO)/config $(DEMO)/data
	cp -f $(BUILD)/bin/Sylmo $(BUILD)/bin/SylmoRes_0409.so $(BUILD)/bin/Sylmo_*.html $(DEMO)/
	printf '[Simulator]\nUseSimulator=2\n' > $(DEMO)/Simulator.ini
	cd $(DEMO) && XDG_CONFIG_HOME=$$PWD/config XDG_DATA_HOME=$$PWD/data ./Sylmo -device 0 -station 0

# The pictures of the user manual, taken from the program on the offscreen platform (every
# dialog, and a recording view of a minute's recording of the emulator) into
# $(BUILD)/manual-pictures and from there into help/Sylmo_0409.html itself.
manual: build
	tools/manual/pictures.sh $(BUILD)/bin $(BUILD)/manual-pictures help/Sylmo_0409.html

# Installs the program into PREFIX: the program directory $(PREFIX)/lib/sylmo, the launchers
# sylmo, sylmo-cli and sylmo-emulator in $(PREFIX)/bin, the desktop entry, file types, icons,
# manual pages and the user service below $(PREFIX)/share and $(PREFIX)/lib/systemd.
PREFIX ?= /usr/local

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package, in $(BUILD); its dependencies are found by dpkg-shlibdeps.
package: build
	cd $(BUILD) && cpack -G DEB

# What the package holds and lintian's verdict on it: no errors allowed.
package-check: package
	packaging/check-package.sh $$(ls -t $(BUILD)/sylmo_*.deb | head -1)

# Every test, then the core tests again under the sanitizers, then each fuzz target over its
# seeds.
test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)
	$(MAKE) sanitize
	$(MAKE) fuzz-seeds

# The core tests again under AddressSanitizer and UndefinedBehaviorSanitizer, in a build of
# their own. The program turns processor faults into exceptions with its own signal handlers,
# so AddressSanitizer must let it install them.

SANITIZE_BUILD ?= build-asan

sanitize: deps
	[ -f $(SANITIZE_BUILD)/build.ninja ] || cmake -S . -B $(SANITIZE_BUILD) -G Ninja \
	  -DCMAKE_BUILD_TYPE=Debug -DSYLMO_SANITIZE=ON
	cmake --build $(SANITIZE_BUILD) -j $(JOBS) --target core_tests
	cd $(SANITIZE_BUILD) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:allow_user_segv_handler=1 \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) -L core

# The fuzz targets of the parsers of outside input (fuzz/): clang's libFuzzer under
# AddressSanitizer and UndefinedBehaviorSanitizer, in a build of their own that holds only the
# core library and the targets. `make fuzz` fuzzes each target for FUZZ_SECONDS, one after the
# other (FUZZ_ONLY=formula picks one); the corpus grows in $(FUZZ_BUILD)/fuzzing/<target>/corpus
# and an input that crashed, leaked or hung lands in .../findings.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 600
FUZZ_ONLY ?= *

fuzz-build: deps
	[ -f $(FUZZ_BUILD)/build.ninja ] || CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja \
	  -DCMAKE_BUILD_TYPE=Debug -DSYLMO_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets

fuzz-seeds: fuzz-build
	cd $(FUZZ_BUILD) && ctest --output-on-failure -j $(JOBS) -L fuzz

fuzz: fuzz-build
	failed=""; \
	for target in $(FUZZ_BUILD)/bin/fuzz_$(FUZZ_ONLY); do \
	  name=$$(basename $$target); \
	  fuzz/run-fuzz.sh fuzz $$target $(FUZZ_BUILD)/fuzzing/$$name $(FUZZ_SECONDS) || failed="$$failed $$name"; \
	done; \
	if [ -n "$$failed" ]; then echo "Findings in:$$failed"; exit 1; fi

# The whole-program fault runs of the recorder, repeated SOAK_ROUNDS times: SIGKILL at each
# chosen moment of a rollover and of the index write, kills after one to three new samples, a
# full disk, an unplugged adapter and files damaged between runs. Every round checks that no
# sample that was in the files at a kill is lost; round r draws its kill moments from seed r
# (SYLMO_TEST_SEED). Not part of `make test`.
SOAK_ROUNDS ?= 10

soak: build
	cd $(BUILD) && for round in $$(seq $(SOAK_ROUNDS)); do \
	  SYLMO_TEST_SEED=$$round QT_QPA_PLATFORM=offscreen bin/recording_tests \
	    --gtest_filter='Moments/RecordCliKilledAt.*:RecordCli.AKilledRecording*:RecorderFaults.*' \
	    || exit 1; \
	done

# The speed measurements of docs/performance.md: decoding, channel computation, appending,
# segments, min/max and drawing over long recordings (made once into $(BUILD)/bench-cache, about
# 1.5 GB), opening 10,000 files, the clipboard text, and what remote monitoring costs (a real
# mosquitto, 80 s a run). Five runs each, the median reported. Not part of `make test`.
BENCH_RUNS ?= 5
BENCH_ARGS = --benchmark_repetitions=$(BENCH_RUNS) --benchmark_report_aggregates_only=true

bench: build
	cd $(BUILD) && for b in device_bench channels_bench recording_bench graph_bench remote_bench; do \
	  QT_QPA_PLATFORM=offscreen bin/$$b $(BENCH_ARGS) || exit 1; \
	done

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)
