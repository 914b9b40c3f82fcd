# Sourced by the fuzz scripts from the repository's top folder, not run.
#
# build_fuzz_target TARGET: builds TARGET with clang (libFuzzer under
# AddressSanitizer) in build/fuzz, whose path it leaves in build_dir.

build_dir=build/fuzz

build_fuzz_target() {
    # clang and its libFuzzer runtime are large and needed only here, so they
    # are not in the project's own package list.
    bash scripts/install-deps.sh clang libclang-rt-14-dev
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DKALVOR_FUZZ=ON -DKALVOR_BUILD_TESTS=OFF >/dev/null
    cmake --build "$build_dir" --target "$1"
}
