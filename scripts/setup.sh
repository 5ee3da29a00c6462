#!/usr/bin/env bash
# Installs what building and testing Zamo needs on Debian 12 (as root, or through sudo).
# Usage: scripts/setup.sh [--style]
set -euo pipefail
# The fonts: DejaVu for the desktop's own sans serif, and Liberation, whose widths are Arial's (the
# forms are laid out for Arial): without it "Arial" may resolve to a wider font and cut captions.
packages=(cmake ninja-build g++ qt6-base-dev qt6-charts-dev qt6-serialport-dev libqt6sql6-sqlite
          libqt6opengl6-dev libsqlite3-dev libgtest-dev libgmock-dev libbenchmark-dev poppler-utils
          fonts-dejavu-core fonts-liberation2 qt6-translations-l10n desktop-file-utils
          mold librapidcheck-dev libfiu-dev fiu-utils)
# mold: the linker CI's builds use (--linker mold).
# librapidcheck-dev: generated sequences of what befalls the database file (tests/app/core);
# libfiu-dev and fiu-utils: system calls failed on purpose under fiu-run (the same tests).
# --style: also the style tools CI's first stage runs (.ci/style).
# The headers .ci/style builds its clang-tidy plugin against (tools/tidyscope) are those of the clang
# and LLVM the installed clang-tidy runs on (libclang-N-dev, llvm-N-dev: 14 on Debian 12); they are
# installed once clang-tidy is, for its own version (tidy_llvm_version below).
style=0
[ "${1:-}" = "--style" ] && { style=1; packages+=(clang-format clang-tidy git python3); }
install_missing() {
  missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0

  if [ "$(id -u)" -eq 0 ]; then
    as_root=()
  elif command -v sudo >/dev/null 2>&1; then
    # sudo drops the environment, so the variable is passed through env.
    as_root=(sudo)
  else
    echo "Zamo needs these Debian packages: ${missing[*]}" >&2
    echo "This user is not root and sudo is not available: install them as root with" >&2
    echo "  apt-get install --no-install-recommends ${missing[*]}" >&2
    echo "and run this command again." >&2
    exit 1
  fi
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

install_missing "${packages[@]}"
if [ "$style" -eq 1 ]; then
  # The LLVM major version of the installed clang-tidy ("Debian LLVM version 14.0.6" on Debian 12).
  tidy_llvm_version=$(clang-tidy --version | sed -n 's/.*LLVM version \([0-9]*\).*/\1/p' | head -n 1)
  install_missing "libclang-${tidy_llvm_version}-dev" "llvm-${tidy_llvm_version}-dev"
fi
