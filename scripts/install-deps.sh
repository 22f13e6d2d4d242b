#!/usr/bin/env bash
# Installs the Debian packages the build needs, when they are missing. Extra packages
# (for example the fuzzing toolchain) can be named as arguments.
# Runs apt-get only as root (or through sudo without a password); otherwise
# prints the exact command to run and fails.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    libgtest-dev libgmock-dev libbenchmark-dev
    libtbb-dev libfreetype-dev libfontconfig-dev fonts-liberation2 libpng-dev
    libsdl2-dev libepoxy-dev libgl-dev libgl1-mesa-dri libglu1-mesa-dev xvfb xauth
    libmpg123-dev libmp3lame-dev libimgui-dev
    libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
    parallel ffmpeg
    binutils
    nlohmann-json3-dev neovim
    librtmidi-dev jackd2
    "$@"
)

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "install-deps: missing Debian packages: ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
    apt_get=(apt-get)
elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
    apt_get=(sudo -n apt-get)
else
    echo "install-deps: run this as root, then try again:" >&2
    echo "    apt-get update && apt-get install -y ${missing[*]}" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${apt_get[@]}" update -q
"${apt_get[@]}" install -y -q --no-install-recommends "${missing[@]}"
