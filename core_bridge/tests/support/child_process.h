#pragma once

#include <functional>
#include <string>

namespace bridge_test {

// Runs `body` in a child process and returns the text it reported; the child
// may change its identity, environment or mounts without touching the test.
std::string in_child(const std::function<std::string()>& body);

}  // namespace bridge_test
