// The hashing a cleanup-plan page of 5000 items costs: the page digest and one
// item id per item, as the answer computes them, beside the whole plan build
// (safety check, path order, digest) over the same scanned files.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "ravirov_core/cleanup_plan.h"

namespace {

constexpr std::size_t kPageItems = 5000;

std::vector<ravirov::ScannedFile> scanned_files() {
    std::vector<ravirov::ScannedFile> files;
    for (std::size_t i = 0; i < kPageItems; ++i) {
        const auto folder = std::to_string(100 + i % 100) + "/sub" + std::to_string(100 + i % 97);
        files.push_back({"/tmp/bench/top" + folder + "/file" + std::to_string(100000 + i) + ".tmp", i % 512,
                         ravirov::ScannedKind::file});
    }
    return files;
}

ravirov::CleanupRule bench_rule() {
    ravirov::CleanupRule rule;
    rule.id = "user_temp";
    rule.roots = {"/tmp/bench"};
    rule.patterns = {"**/*"};
    return rule;
}

void BM_PageDigestAndItemIds(benchmark::State& state) {
    const auto plan = ravirov::build_cleanup_plan(bench_rule(), scanned_files(), kPageItems);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ravirov::cleanup_plan_digest(plan.rule_id, plan.items));
        for (const auto& item : plan.items) {
            benchmark::DoNotOptimize(
                ravirov::cleanup_item_id(plan.rule_id, item.path, item.size, item.is_directory));
        }
    }
}
BENCHMARK(BM_PageDigestAndItemIds)->Unit(benchmark::kMillisecond);

void BM_BuildCleanupPlan(benchmark::State& state) {
    const auto files = scanned_files();
    const auto rule = bench_rule();
    for (auto _ : state) benchmark::DoNotOptimize(ravirov::build_cleanup_plan(rule, files, kPageItems));
}
BENCHMARK(BM_BuildCleanupPlan)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
