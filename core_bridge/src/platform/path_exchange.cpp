#include "platform/path_exchange.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <cstdlib>

namespace bridge {

namespace {

#ifdef KALVOR_TEST_HOOKS
// Test builds only: behaves as a file system that cannot swap, so the
// renames that stand in for the exchange are tested on this one.
bool exchange_refused_for_test() { return std::getenv("KALVOR_TEST_NO_EXCHANGE") != nullptr; }
#else
bool exchange_refused_for_test() { return false; }
#endif

}  // namespace

ExchangeResult exchange_paths(const std::filesystem::path& a, const std::filesystem::path& b) {
    if (exchange_refused_for_test()) return ExchangeResult::unsupported;
#ifdef __APPLE__
    if (::renamex_np(a.c_str(), b.c_str(), RENAME_SWAP) == 0) return ExchangeResult::exchanged;
    return errno == ENOTSUP ? ExchangeResult::unsupported : ExchangeResult::failed;
#else
    if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0)
        return ExchangeResult::exchanged;
    return (errno == EINVAL || errno == ENOSYS) ? ExchangeResult::unsupported : ExchangeResult::failed;
#endif
}

}  // namespace bridge
