# The Debian 12 packages each script installs when they are missing
# (scripts/install-missing.sh), one list of each, sourced by the scripts.
# Nothing a build, a test or a check uses may come from a package that is in
# none of these lists (a fresh machine, scripts/fresh-debian.sh, shows it).

# Building and running the suite (scripts/setup.sh, scripts/run.sh) and
# building its Debian package (scripts/package.sh).
build_packages=(
  g++
  cmake
  ninja-build
  pkg-config
  libsdl2-dev         # SDL2's headers; the library (libsdl2-2.0-0) is loaded at run time
  libncurses-dev      # the terminal description library (libtinfo)
)
# What the tests, the benchmarks, the fuzzers and the install checks add
# (scripts/setup.sh --tests).
test_packages=(
  libgtest-dev
  libvterm-dev        # the terminal emulator of the end-to-end tests
  ncurses-base        # the terminfo entries the profile tests read (xterm-256color, linux, screen, ...)
  ncurses-bin         # tic, which compiles the tests' own entries (tests/terminfo/)
  clang               # the sanitizer build and the fuzzers
  libclang-rt-14-dev  # clang's sanitizer runtimes
  tmux                # the tests in real terminals
  screen
  groff-base          # manual page lint
  mandoc
  man-db
  lintian             # the Debian package's check
  file                # the package check: are the programs stripped
  openssh-server      # the suite served over SSH: the test's and the benchmark's own sshd
  openssh-client      # ssh and ssh-keygen
  less                # what the SSH benchmark serves beside the suite, and the memory benchmark's yardstick
  vim                 # the memory benchmark's other yardstick (bench/memory_bench.cpp)
)
# The Debian package (scripts/package.sh) adds to build_packages.
package_packages=(
  dpkg-dev            # dpkg-shlibdeps, dpkg-buildflags
)
# The web build (scripts/web-build.sh) and its tests (scripts/web-test.sh).
web_build_packages=(emscripten cmake ninja-build)
web_test_packages=(
  chromium
  firefox-esr
  python3             # the web server of the tests (http.server)
)
# Node.js for the tests and the figures (node --test) and npm for their
# modules (playwright-core, puppeteer-core, axe-core): Debian's, unless the
# machine has a node and an npm of its own.
web_node_packages=(nodejs npm)
# The Windows build (scripts/windows-build.sh) and its tests under wine
# (scripts/windows-test.sh).
windows_build_packages=(g++-mingw-w64-x86-64 g++-mingw-w64-x86-64-posix cmake ninja-build zip)
# Node.js draws the programs' icon from the palette (web/icon.mjs): Debian's,
# unless the machine has a node of its own.
windows_node_packages=(nodejs)
windows_test_packages=(wine wine64 tmux)
# The check with a real screen reader (scripts/a11y-check.sh): Orca speaking
# through speech-dispatcher with espeak-ng (to no sound card: its debug log
# is what is read), in a VTE terminal and in chromium, on an X server of
# its own with its own session bus and accessibility bus.
a11y_packages=(
  orca
  speech-dispatcher
  speech-dispatcher-espeak-ng
  espeak-ng
  at-spi2-core
  xvfb
  xauth
  gnome-terminal
  xdotool             # the keys typed into the terminal and the browser
  dbus
  dbus-x11
  chromium
  python3
)
# What scripts/fresh-debian.sh needs on the machine it runs on.
fresh_packages=(mmdebstrap)
# Packages installed for their programs alone, as PACKAGE=SERVICE: the install
# neither starts nor enables their system service (scripts/install-missing.sh).
# openssh-server's sshd would listen on port 22 of every address, with
# password logins, on any machine that runs the tests; the tests and the
# benchmark start servers of their own, on loopback. A machine that is to
# serve the suite starts its sshd itself (systemctl enable --now ssh).
services_left_off=(openssh-server=ssh)
