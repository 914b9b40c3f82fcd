/*
 * Creates the folders that must exist before a bundle can be moved to its staging or backup path.
 * Both public functions share one routine, which derives the two folders from the bundle path and
 * leaves the bundle itself uncreated.
 */
#include "app_updates/install/transaction_folders.h"

#include "app_updates/private_directory.h"

namespace bridge::app_updates {
namespace fs = std::filesystem;

namespace {

bool create_transaction_parent(const fs::path& bundle) {
    const auto transaction = bundle.parent_path();
    const auto shared = transaction.parent_path();
    // The root is its own parent, so "/x" gives equal folders and is refused, as is a bare "x"
    // without a parent.
    if (!bundle.has_parent_path() || !transaction.has_parent_path() || shared == transaction) return false;
    // The shared folder comes first because the transaction's folder lies inside it; if the second
    // step fails, the shared one stays.
    return ensure_private_directory(shared) && create_new_private_directory(transaction);
}

}  // namespace

bool create_staging_parent(const fs::path& staging_bundle) {
    return create_transaction_parent(staging_bundle);
}

bool create_rollback_parent(const fs::path& backup_bundle) {
    return create_transaction_parent(backup_bundle);
}

}  // namespace bridge::app_updates
