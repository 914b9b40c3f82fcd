#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "helper_answer.h"
#include "kalvor_posix/file_io.h"
#include "process_io.h"
#include "request_validation.h"
#include "session_token.h"

namespace {

constexpr int kExitRejected = 2;

helper::HelperResponse answer_standard_input() {
    // One byte past the limit shows an oversized request without reading all of it.
    const auto input = helper::read_standard_input(helper::kMaxRequestBytes + 1);
    if (!input) return helper::rejected("", helper::rejection::request_too_large);
    const std::string token =
        helper::session_token_from_environment(std::getenv("KALVOR_HELPER_SESSION_TOKEN"));
    return helper::answer_request(*input, token, helper::unix_now());
}

// A validated answer goes to standard output, a rejection to standard error.
// An answer that cannot be written never ends as a success.
int serve_request() {
    const helper::HelperResponse response = answer_standard_input();
    const bool validated = response.validated();
    const bool written =
        posix::write_all(validated ? STDOUT_FILENO : STDERR_FILENO, helper::response_line(response)) == 0;
    return validated && written ? EXIT_SUCCESS : kExitRejected;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view mode = argc > 1 ? argv[1] : "";
    if (mode == "capabilities") {
        return posix::write_all(STDOUT_FILENO, helper::capabilities_line()) == 0 ? EXIT_SUCCESS
                                                                                 : kExitRejected;
    }
    if (mode == "pipe-client") {
        posix::write_all(STDERR_FILENO, "pipe_client_error: windows_only\n");
        return kExitRejected;
    }
    return serve_request();
}
