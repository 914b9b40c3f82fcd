#include "frame/answer_writer.h"

#include <unistd.h>

#include <string>

#include "kalvor_posix/file_io.h"

namespace bridge {

void write_answer(const Answer& answer) {
    std::string text = answer.line();
    text.push_back('\n');
    // A reader that went away cannot be told anything more: the answer is dropped.
    posix::write_all(STDOUT_FILENO, text);
}

}  // namespace bridge
