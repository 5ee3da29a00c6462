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
# libclang-14-dev and llvm-14-dev: the headers .ci/style builds its clang-tidy plugin against
# (tools/tidyscope), those of the clang and LLVM clang-tidy runs on.
[ "${1:-}" = "--style" ] && packages+=(clang-format clang-tidy libclang-14-dev llvm-14-dev git python3)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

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
