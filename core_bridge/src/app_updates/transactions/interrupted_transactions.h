#pragma once

#include <filesystem>
#include <string_view>

// A transaction can be interrupted between any two of its steps. Without a
// one-step exchange the installed bundle is renamed to the backup before the
// new one takes its place, and renamed back on a rollback, so an interruption
// between two renames leaves the application's place empty with the whole
// previous bundle in the backup. An update command puts that right before it
// does anything else.
namespace bridge::app_updates {

// For every journal in the store under `store_base` of the application
// `app_id` whose transaction did not finish (stage waiting_for_close, ready,
// installing or validating), most recent first:
// - before validating (the new bundle had not passed its check in place): an
//   empty place in `user_applications` gets the transaction's backup bundle
//   back, and the transaction is recorded as failed;
// - at validating (it had passed): it is recorded as completed.
// Nothing else moves. Every step is best effort: the command then looks at
// what is in place.
void recover_interrupted_transactions(const std::filesystem::path& store_base,
                                      const std::filesystem::path& user_applications,
                                      std::string_view app_id);

}  // namespace bridge::app_updates
