#!/usr/bin/env bash
# Installs the Debian 12 packages the project builds, runs and tests with.
# Idempotent: asks dpkg first and runs apt-get only for what is missing.
# Packages named as arguments are installed the same way on top of the list.
set -euo pipefail

packages=(
    # toolchain
    build-essential cmake ninja-build ccache pkg-config git ca-certificates
    # engine, bridge and helper libraries
    nlohmann-json3-dev libssl-dev libcurl4-openssl-dev libzip-dev zipcmp zipmerge ziptool
    libpugixml-dev libicu-dev libplist-dev libudev-dev
    # application and host
    qt6-base-dev qt6-svg-dev qcoro-qt6-dev libgl-dev
    # WebP and ICNS application icons on the uninstaller page
    qt6-image-formats-plugins
    # shasum, which the self-update install script runs
    perl
    # tests and benchmarks
    libgtest-dev libgmock-dev libbenchmark-dev hyperfine strace python3 openssl util-linux procps
    smartmontools ntfs-3g xvfb xauth x11-utils libxdamage1 fonts-dejavu-core fonts-noto-cjk fonts-material-design-icons-iconfont
    xdg-utils
    # a tray host and pointer clicks for the host's screenshots and panel benchmark
    trayer xdotool
    "$@"
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg -s "$package" >/dev/null 2>&1; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
