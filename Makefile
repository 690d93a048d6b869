# Thin wrapper around CMake: make, make run, make test, make fuzz, make bench, make install.
BUILD ?= build
ASAN_BUILD ?= build/asan
FUZZ_BUILD ?= build/fuzz
# make test: new inputs each fuzz target runs after its seeds; make fuzz: seconds per target.
FUZZ_RUNS ?= 10000
SECONDS ?= 60
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
# make install strips the programs; INSTALL_STRIP=0 keeps their symbols and debug information.
INSTALL_STRIP ?= 1
PACKAGES = cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev \
           libncurses-dev libvterm-dev tmux valgrind hyperfine man-db groff-base \
           clang libclang-rt-dev debhelper dpkg-dev lintian zsh
# The terminal entries of emulators beyond xterm (st-256color), which the terminal tests run as.
PACKAGES += ncurses-term

# The inner builds say which directory they are in only when something fails.
MAKEFLAGS += --no-print-directory

.PHONY: all run install deb test fuzz bench deps clean screenshots

all: deps
	cmake -S . -B $(BUILD) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

# Installs what the build and the tests need, when it is missing and we may.
deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "installing:$$missing"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing >/dev/null; \
	  else echo "missing Debian packages:$$missing (install them as root)"; fi; fi

# Builds only what it starts (KIVTUNER and its help library), so the first start does not
# wait for the tests.
run: deps
	cmake -S . -B $(BUILD) >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target run_programs
	@./scripts/run-main.sh $(BUILD)

# The programs in $(PREFIX)/lib/kivsuite with links in $(PREFIX)/bin; DESTDIR is honoured.
install: deps
	cmake -S . -B $(BUILD) >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target programs
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" $(if $(filter 0,$(INSTALL_STRIP)),,--strip)

# The Debian package kivsuite_VERSION_ARCH.deb and its -dbgsym in $(BUILD)/deb/, built by
# dpkg-buildpackage from a copy of the tree there.
deb: deps
	@./scripts/build-deb.sh . $(BUILD)/deb $(JOBS)

# The whole suite, then the whole suite again on sanitized binaries (their reports and those
# of every program they start collected), then every fuzz target on its seeds and new inputs.
test: all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@./tests/sanitized.sh $(ASAN_BUILD) $(JOBS)
	@./fuzz/run.sh test $(FUZZ_BUILD) $(FUZZ_RUNS) $(JOBS)

# Each fuzz target for SECONDS seconds (make fuzz SECONDS=300), as many at once as JOBS.
fuzz: deps
	@./fuzz/run.sh time $(FUZZ_BUILD) $(SECONDS) $(JOBS)

bench: all
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks 2>/dev/null || true
	@./bench/run.sh $(BUILD)

# The README's pictures, drawn from the programs' real screens with a VGA console font.
FONT ?= /usr/share/consolefonts/Uni2-VGA16.psf.gz
screenshots: all
	@[ -e $(FONT) ] || { [ "$$(id -u)" = 0 ] && echo "installing: console-setup-linux" && \
	  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq console-setup-linux >/dev/null; } || \
	  { echo "the pictures need $(FONT) (Debian package console-setup-linux)"; exit 1; }
	cmake --build $(BUILD) -j $(JOBS) --target screenshot
	$(BUILD)/bin/screenshot --bin $(BUILD)/bin --examples $(BUILD)/examples --font $(FONT) --out docs

clean:
	rm -rf $(BUILD)
