# Shared helpers for the project scripts. Source it; do not run it.

VELLUMO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# The Debian packages the program and its tests are built from.
VELLUMO_BUILD_PACKAGES=(
  g++ cmake ninja-build pkg-config
  libcli11-dev libyaml-cpp-dev libpcre2-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev ccache publicsuffix
)

# The Linux on ARM64 cross build (scripts/build-arm64.sh): Debian's cross
# compilers, the arm64 libraries beside the machine's own (multiarch; yaml-cpp's
# -dev package is unpacked by the script, as it cannot be installed for two
# architectures at once), and qemu-user with its binfmt entries to run the
# programs (scripts/test.sh --arm64).
VELLUMO_ARM64_PACKAGES=(
  crossbuild-essential-arm64 cmake ninja-build pkg-config ccache dpkg-dev libcli11-dev nlohmann-json3-dev
  libpcre2-dev:arm64 libyaml-cpp0.7:arm64 libgtest-dev:arm64 qemu-user-static binfmt-support
)

# What the documentation tests need besides the build: python3 for the Guide's
# generator, example runner and message check, man-db to render the manual page;
# and neovim, the editor whose own client the language server is tested with.
VELLUMO_DOCS_TEST_PACKAGES=(python3 man-db neovim)

# Every build goes through the compiler cache (~/.cache/ccache), shared by the
# build directories and the checkouts of this machine: CI runs and fresh clones
# compile only what changed. Paths are hashed relative to the checkout, and
# not the build directory, so that checkouts in other places share entries.
VELLUMO_COMPILER_CACHE=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
export CCACHE_BASEDIR="$VELLUMO_ROOT" CCACHE_NOHASHDIR=true

# Installs the packages that are not installed yet: one `apt-get update`, then
# one `apt-get install -y`. Does nothing when everything is present.
ensure_packages() {
  local missing=()
  local package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}" >&2
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  if [ -z "${VELLUMO_APT_UPDATED:-}" ]; then
    "${sudo[@]}" apt-get update -qq
    VELLUMO_APT_UPDATED=1
  fi
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

source "$VELLUMO_ROOT/scripts/debian-sources.sh"

# Configures one build directory of the program for this machine, with the
# compiler cache: configure_build DIR [cmake args...]
configure_build() {
  local dir="$1"
  shift
  cmake -S "$VELLUMO_ROOT" -B "$dir" -G Ninja "${VELLUMO_COMPILER_CACHE[@]}" "$@" >/dev/null
}

# Configures and builds one build directory: configure_and_build DIR [cmake args...]
configure_and_build() {
  configure_build "$@"
  cmake --build "$1"
}

# The sanitizer build: clang 16 with ASan + UBSan, holding the whole test suite
# and the libFuzzer harnesses (scripts/test.sh --sanitize, scripts/fuzz.sh).
VELLUMO_SANITIZE_PACKAGES=(clang-16 libclang-rt-16-dev)
# The code checks that run beside it on the same clang build: the layout
# (.clang-format) and clang-tidy's checks (.clang-tidy, scripts/tidy.sh).
VELLUMO_CODE_CHECK_PACKAGES=(clang-format-16 clang-tidy-16 git)
VELLUMO_SANITIZE_BUILD_DIR="$VELLUMO_ROOT/build-sanitize"

# Configures the sanitizer build directory (idempotent). Line tables are all
# that sanitizer reports need to name files and lines.
configure_sanitizer_build() {
  configure_build "$VELLUMO_SANITIZE_BUILD_DIR" \
    -DCMAKE_CXX_COMPILER=clang++-16 \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
    -DVELLUMO_SANITIZE=ON -DVELLUMO_BUILD_FUZZ=ON >/dev/null
}
