/*
 * Collects Qt's log output through the process-wide message handler, a plain function that reaches
 * the live object by a static pointer. The constructor hooks it in and the destructor puts the
 * earlier handler back; the mutex lets messages() be read while another thread logs.
 */
#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <utility>

// The messages Qt writes (warnings above all) while this object lives, those
// that WANTED accepts (every one by default); each is still passed on.
class QtMessages {
  public:
    explicit QtMessages(std::function<bool(const QString&)> wanted = {}) : wanted_(std::move(wanted)) {
        // Set before the handler is installed, because handle() uses the pointer without a null
        // check.
        current_ = this;
        previous_ = qInstallMessageHandler(&QtMessages::handle);
    }
    ~QtMessages() {
        qInstallMessageHandler(previous_);
        current_ = nullptr;
    }
    QtMessages(const QtMessages&) = delete;
    QtMessages& operator=(const QtMessages&) = delete;

    QStringList messages() const {
        QMutexLocker lock(&mutex_);
        return messages_;
    }

  private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (!current_->wanted_ || current_->wanted_(message)) {
            // The lock ends with this block, so the previous handler runs without it.
            QMutexLocker lock(&current_->mutex_);
            current_->messages_ << message;
        }
        if (current_->previous_ != nullptr) current_->previous_(type, context, message);
    }

    static inline QtMessages* current_ = nullptr;
    std::function<bool(const QString&)> wanted_;
    QtMessageHandler previous_ = nullptr;
    mutable QMutex mutex_;
    QStringList messages_;
};
