#pragma once

#include <QFile>
#include <QString>
#include <cstdlib>
#include <optional>
#include <string>

// Sets an environment variable for the life of the object (unset when VALUE is
// none); the previous value comes back afterwards, so no test leaves its
// setting to the tests after it.
class ScopedEnvironment {
  public:
    ScopedEnvironment(const char* name, const std::optional<QString>& value) : name_(name) {
        if (const char* previous = std::getenv(name)) previous_ = previous;
        if (value) {
            ::setenv(name, QFile::encodeName(*value).constData(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnvironment() {
        if (previous_) {
            ::setenv(name_, previous_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  private:
    const char* name_;
    std::optional<std::string> previous_;
};
