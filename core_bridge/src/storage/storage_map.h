#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace bridge {

// One direct child of the mapped folder with what its walk measured.
struct StorageMapNode {
    std::string id;
    std::string name;
    std::string path;
    std::uint64_t size_bytes = 0;
    std::uint64_t item_count = 0;
    bool is_directory = false;
    bool partial = false;
};

struct StorageMap {
    std::string scope;
    std::string root_path;
    std::vector<StorageMapNode> nodes;  // largest first
    std::uint64_t scanned_items = 0;
    bool truncated = false;
};

// Items a whole map may visit, shared among the direct children.
inline constexpr std::uint64_t kStorageMapBudget = 250000;

// Maps the folder of a scope ("home", "system", "downloads", "applications")
// to at most `limit` nodes; an absent applications folder gives an empty map.
// Errors: "storage_scope_not_allowed" for another scope or no home folder,
// "storage_scope_unavailable" for a root that is not a listable folder.
std::variant<StorageMap, std::string> storage_map(std::string_view scope, std::uint64_t limit);

// The same walk over a given root folder with its own item budget.
std::variant<StorageMap, std::string> map_storage_root(std::string_view scope, const std::string& root,
                                                       std::uint64_t limit, std::uint64_t budget);

// 16 lower-case hex digits of SipHash-1-3 over the path bytes and a 0xFF byte.
std::string storage_node_id(std::string_view path_text);

}  // namespace bridge
