#pragma once

#include <QString>
#include <exception>
#include <string>

// The failure of a request that changes the machine, or of a plan check before
// one: a snake_case code (the bridge's or the application's own) and a Russian
// message that is shown to the user unchanged.
class CleanupExecutionException : public std::exception {
  public:
    CleanupExecutionException(QString code, QString message);

    const QString& code() const { return code_; }
    const QString& message() const { return message_; }
    const char* what() const noexcept override { return what_.c_str(); }

  private:
    QString code_;
    QString message_;
    std::string what_;
};

// The user's message for an error code the bridge answered with; an unknown
// code is named inside the default message. Exact, case-sensitive comparison.
QString executionErrorMessage(const QString& code);

// The failures the application raises itself.
namespace cleanup_failure {

CleanupExecutionException timeout(bool recoverableFromTrash);
CleanupExecutionException bridgeMissing();
CleanupExecutionException trustedCoreRequired();
CleanupExecutionException emptySelection();
CleanupExecutionException invalidSelection();
CleanupExecutionException invalidResponse();
CleanupExecutionException paginationUnavailable();
CleanupExecutionException invalidPage();
CleanupExecutionException scanChanged();

}  // namespace cleanup_failure
