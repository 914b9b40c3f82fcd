#pragma once

#include <QString>
#include <exception>
#include <string>

// The one error of the application's operations: a snake_case code (the
// bridge's, the update server's or the application's own) and the Russian
// message shown to the user unchanged. Each family keeps its table of messages
// beside the code that raises it (cleanup_failures.h, update_failures.h).
class CodedError : public std::exception {
  public:
    CodedError(QString code, QString message);

    const QString& code() const { return code_; }
    const QString& message() const { return message_; }
    const char* what() const noexcept override { return what_.c_str(); }

  private:
    QString code_;
    QString message_;
    std::string what_;
};
