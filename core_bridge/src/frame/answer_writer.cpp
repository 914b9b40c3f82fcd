#include "frame/answer_writer.h"

#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

namespace bridge {

void write_answer(const Answer& answer) {
    std::string text = answer.line();
    text.push_back('\n');
    std::string_view rest = text;
    while (!rest.empty()) {
        const auto written = ::write(STDOUT_FILENO, rest.data(), rest.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace bridge
