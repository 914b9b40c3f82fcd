#pragma once

#include <QString>
#include <exception>
#include <string>

// The one error of the self-update: a code and the Russian message the user sees.
class UpdateException : public std::exception {
  public:
    UpdateException(QString code, QString message);

    // The error CODE with its message; for the codes that have a single message.
    static UpdateException withCode(const QString& code);

    const QString& code() const { return code_; }
    const QString& message() const { return message_; }
    const char* what() const noexcept override { return what_.c_str(); }

  private:
    QString code_;
    QString message_;
    std::string what_;
};
