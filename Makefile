# make          installs what building needs, builds picture-test and put-convert
# make run      the same, then shows the bundled picture (ARGS='...' passes options)
# make tidy     clang-tidy on the C++ sources changed since TIDY_BASE (HEAD~1)
# make layers   checks every #include against the layers of cmake/layers.cmake
# make test     also the test tools: checks the sources' layout and tidiness,
#               builds everything (the web page too) with warnings as errors,
#               runs every fuzzer briefly (FUZZ_CI_SECONDS each), every test,
#               and every test once more under ASan+UBSan
# make bench    builds the tests and the page, then runs every benchmark (bench/run_all.sh)
# make fuzz     builds the fuzzers with clang and runs each for FUZZ_SECONDS of processor time
# make web      the program as a web page (see below)
# make package  a .deb of the programs in $(BUILD)
#
# Packages are installed with apt-get where dpkg is found (with sudo when not
# root); elsewhere README.md names the packages to install by hand.
# NO_INSTALL=1 (for packagers, CI and offline builds) only names what is
# missing and the command that installs it, and stops.

BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_CI_SECONDS ?= 20
JOBS       ?= 2
# What building and running the two programs needs.
PACKAGES      := cmake ninja-build g++ pkg-config libcli11-dev libvips-dev libsdl2-dev libchafa-dev \
                 zlib1g-dev libpng-dev libx11-dev libasound2-dev
# What only the tests and benchmarks need.
TEST_PACKAGES := libgtest-dev libgmock-dev libbenchmark-dev libstb-dev clang-format clang-tidy xvfb xauth \
                 xdotool x11-apps x11-utils tmux xterm kitty openbox bash-completion groff-base dpkg-dev \
                 lintian chafa imagemagick
# What the fuzzers need.
FUZZ_PACKAGES := clang libclang-rt-dev
# What making the .deb needs.
PACKAGE_PACKAGES := dpkg-dev

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

# Installs the packages of $(1) that are missing, naming them first; with
# NO_INSTALL=1 it only names them and the command that installs them, and
# stops. With everything present it calls neither apt-get nor sudo.
NO_INSTALL ?=
define install-missing
	@if ! command -v dpkg-query >/dev/null 2>&1; then \
	  echo "make: no dpkg here, so nothing is installed; README.md (Building and installing) names the packages"; \
	else \
	  missing=""; for p in $(1); do \
	    dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	  done; \
	  if [ -n "$$missing" ]; then \
	    if [ -n "$(NO_INSTALL)" ]; then \
	      echo "make: missing packages:$$missing"; \
	      echo "make: install them with: sudo apt-get install$$missing"; \
	      exit 1; \
	    fi; \
	    echo "make: installing the missing packages:$$missing (NO_INSTALL=1 only names them)"; \
	    $(SUDO) apt-get update -qq && $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $$missing; \
	  fi; \
	fi
endef

.PHONY: bench all run test style tidy layers deps test-deps fuzz-deps package-deps build build-tests build-asan build-fuzz fuzz \
        package clean

all: build

deps:
	$(call install-missing,$(PACKAGES))

test-deps:
	$(call install-missing,$(PACKAGES) $(TEST_PACKAGES) $(FUZZ_PACKAGES))

fuzz-deps:
	$(call install-missing,$(PACKAGES) $(FUZZ_PACKAGES))

package-deps:
	$(call install-missing,$(PACKAGES) $(PACKAGE_PACKAGES))

# Only the two programs, also in a build that has the tests configured.
build: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS) --target picture-test put-convert

build-tests: test-deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DPT_WERROR=ON
	cmake --build $(BUILD) -j $(JOBS)

build-asan: test-deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPT_SANITIZE=ON -DBUILD_TESTING=ON -DPT_WERROR=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)

build-fuzz: fuzz-deps
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DPT_FUZZ=ON -DPT_WERROR=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers

fuzz: build-fuzz
	tools/run_fuzzers.sh $(FUZZ_SECONDS) $(FUZZ_BUILD)

# ---- The web page. `make web` builds it with Debian's emscripten into
# $(WEB_OUT), a folder any static web server can host; `make serve-web` serves
# it on localhost. Its tests, in `make test`, drive Debian's chromium.
WEB_BUILD    ?= build-web-obj
WEB_OUT      ?= build-web
WEB_PORT     ?= 8000
WEB_PACKAGES := emscripten chromium
# Debian's emscripten finds its JavaScript helpers only among Debian's node
# modules, where a node of another origin does not look.
WEB_ENV      := NODE_PATH=/usr/share/nodejs

.PHONY: web web-deps serve-web

web-deps:
	@$(MAKE) --no-print-directory deps PACKAGES="$(WEB_PACKAGES)"
	@command -v npm >/dev/null || $(MAKE) --no-print-directory deps PACKAGES=npm

web: web-deps
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DPT_WEB_OUT=$(CURDIR)/$(WEB_OUT) $(WEB_WERROR)
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

serve-web: web
	@echo "serving $(WEB_OUT) at http://localhost:$(WEB_PORT)/"
	python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory $(WEB_OUT)
# ---- end of the web page

run: build
	cd samples && ../$(BUILD)/picture-test $(ARGS)

# The sources as .clang-format lays them out.
style: test-deps
	clang-format --dry-run --Werror $$(git ls-files '*.cpp' '*.h')

# clang-tidy with the project's checks (.clang-tidy) on the C++ sources that
# differ from TIDY_BASE: by default what is not committed yet (new files too)
# and the last commit, so CI checks the change it lands. Where TIDY_BASE is
# no commit (a clone of one commit), or with TIDY_BASE=all, every file is
# checked (about nine minutes on two cores).
TIDY_BASE ?= HEAD~1
# The headers of every layer, from the one list of layers.
HEADER_FILTER = $(shell cmake -P cmake/check_layers.cmake header-filter)
tidy: build-tests
	@if [ "$(TIDY_BASE)" != all ] && git rev-parse -q --verify '$(TIDY_BASE)^{commit}' >/dev/null; then \
	  changed() { git diff --name-only --diff-filter=d '$(TIDY_BASE)' -- '*.cpp'; }; \
	else \
	  changed() { git ls-files '*.cpp'; }; \
	fi; \
	files=$$( { changed; git ls-files --others --exclude-standard '*.cpp'; } | sort -u | \
	  while read -r f; do grep -qF "\"$(CURDIR)/$$f\"" $(BUILD)/compile_commands.json && echo "$$f"; done); \
	if [ -z "$$files" ]; then echo "tidy: no changed C++ sources"; exit 0; fi; \
	echo "tidy:" $$files; \
	log=$$(mktemp); \
	printf '%s\n' $$files | xargs -P $(JOBS) -n 4 clang-tidy -p $(BUILD) --quiet \
	  --header-filter='$(HEADER_FILTER)' \
	  --extra-arg=-Wno-unknown-warning-option >$$log 2>&1; status=$$?; \
	grep -v ' warnings\? generated\.$$' $$log; rm -f $$log; exit $$status

# Every #include against the layers of cmake/layers.cmake (ctest runs it too).
layers:
	cmake -P cmake/check_layers.cmake

# The fuzzers run first, so the test runners' summaries close the output.
test: WEB_WERROR := -DPT_WERROR=ON
test: style layers tidy build-tests build-asan web
	$(MAKE) fuzz FUZZ_SECONDS=$(FUZZ_CI_SECONDS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# The package is built in a folder of its own, for /usr, with Debian's
# hardening flags (dpkg-buildflags with hardening=+all: fortified functions,
# the strong stack protector, PIE, full RELRO) and its debug symbols split
# into a -dbgsym package. PT_MAINTAINER names who the package is from.
PACKAGE_BUILD ?= build-package
PT_MAINTAINER ?= picture-test maintainers <maintainers@picture-test.example>
HARDENING := DEB_BUILD_MAINT_OPTIONS=hardening=+all
package: package-deps
	$(HARDENING) CXXFLAGS="$$($(HARDENING) dpkg-buildflags --get CXXFLAGS) $$($(HARDENING) dpkg-buildflags --get CPPFLAGS)" \
	  LDFLAGS="$$($(HARDENING) dpkg-buildflags --get LDFLAGS)" \
	  cmake -S . -B $(PACKAGE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
	  "-DPT_MAINTAINER=$(PT_MAINTAINER)"
	cmake --build $(PACKAGE_BUILD) -j $(JOBS)
	cd $(PACKAGE_BUILD) && cpack

# Every benchmark, each printing its figures beside its peer's.
bench: build-tests web
	bench/run_all.sh $(BUILD) $(WEB_OUT)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WEB_BUILD) $(WEB_OUT) $(PACKAGE_BUILD)
