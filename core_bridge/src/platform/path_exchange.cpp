#include "platform/path_exchange.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>

namespace bridge {

ExchangeResult exchange_paths(const std::filesystem::path& a, const std::filesystem::path& b) {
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
