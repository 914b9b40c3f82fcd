/*
 * Forks, runs the body in the child and carries its returned string back to the parent through a
 * pipe.
 */
#include "child_process.h"

#include <sys/wait.h>
#include <unistd.h>

namespace bridge_test {

std::string in_child(const std::function<std::string()>& body) {
    int report[2];
    if (::pipe(report) != 0) return "pipe failed";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(report[0]);
        const auto text = body();
        const auto written = ::write(report[1], text.data(), text.size());
        ::_exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
    }
    ::close(report[1]);
    std::string text;
    char buffer[4096];
    // Reading to the end comes before waitpid: a child blocked on a full pipe would otherwise
    // never exit.
    for (ssize_t count; (count = ::read(report[0], buffer, sizeof buffer)) > 0;) text.append(buffer, count);
    ::close(report[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return text;
}

}  // namespace bridge_test
