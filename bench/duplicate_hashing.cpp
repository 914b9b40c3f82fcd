// Scans one folder as a duplicate rule does (500 files, depth 10) and groups
// the files by content, so a script can time the hashing against sha256sum.
// Usage: kalvor_duplicate_hashing_bench FOLDER
#include <cstdio>

#include "ravirov_core/duplicate_finder.h"
#include "ravirov_core/rule_scan.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    ravirov::CleanupRule rule;
    rule.id = "temp_duplicates";
    rule.kind = ravirov::RuleKind::duplicates;
    rule.roots = {argv[1]};
    rule.patterns = {"**/*"};
    const auto report = ravirov::scan_rule(rule, 500, 10);
    const auto groups = ravirov::find_duplicates(report.files, ravirov::kDuplicateMaximumFileSize, 500);
    std::printf("%zu files, %zu groups\n", report.files.size(), groups.size());
    return 0;
}
