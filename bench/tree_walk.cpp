// The folder walks of the engine over one generated tree of 100,000 files in
// 1,000 folders: a rule's file walk (breadth-first, listings by name), the
// aggregated walk that measures each top-level folder, and the plain measure
// of a whole tree (depth-first, listings as the file system gives them).
// The page cache is warm after the first run, so this measures the walk, not the disk.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ravirov_core/directory_size.h"
#include "ravirov_core/rule_scan.h"

namespace {
namespace fs = std::filesystem;

constexpr int kTopFolders = 10;
constexpr int kFoldersPerTop = 100;
constexpr int kFilesPerFolder = 100;

const fs::path& tree_root() {
    static const fs::path root = [] {
        std::string pattern = (fs::temp_directory_path() / "kalvor-walk-bench-XXXXXX").string();
        const fs::path made = ::mkdtemp(pattern.data());
        for (int top = 0; top < kTopFolders; ++top) {
            for (int folder = 0; folder < kFoldersPerTop; ++folder) {
                const auto dir = made / ("top" + std::to_string(top)) / ("sub" + std::to_string(folder));
                fs::create_directories(dir);
                for (int file = 0; file < kFilesPerFolder; ++file) {
                    const auto path = dir / ("file" + std::to_string(file) + ".tmp");
                    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
                    ::ftruncate(fd, file * 10);
                    ::close(fd);
                }
            }
        }
        std::atexit([] { fs::remove_all(tree_root()); });
        return made;
    }();
    return root;
}

ravirov::CleanupRule tree_rule(bool aggregate) {
    ravirov::CleanupRule rule;
    rule.roots = {tree_root()};
    rule.patterns = {"**/*"};
    rule.aggregate = aggregate;
    return rule;
}

void BM_RuleFileWalk(benchmark::State& state) {
    const auto rule = tree_rule(false);
    for (auto _ : state) benchmark::DoNotOptimize(ravirov::scan_rule(rule, 1000000, 64));
}
BENCHMARK(BM_RuleFileWalk)->Unit(benchmark::kMillisecond);

void BM_AggregatedWalk(benchmark::State& state) {
    const auto rule = tree_rule(true);
    for (auto _ : state) benchmark::DoNotOptimize(ravirov::scan_rule_aggregated(rule, 1000000, 64, 1000000));
}
BENCHMARK(BM_AggregatedWalk)->Unit(benchmark::kMillisecond);

void BM_MeasureWholeTree(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(ravirov::bounded_directory_size(tree_root(), 1000000));
}
BENCHMARK(BM_MeasureWholeTree)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
