/*
 * Opens dialogs with long messages over a window and checks that their texts are shown whole, and
 * in most cases also how the dialog's size relates to the screen or to an earlier height. A dialog
 * is shown through a coroutine task, measured while open, rejected, and only then waited for. The
 * makers in messageDialogs feed one shared routine; tests that switch the language or open a
 * prompt follow the same order themselves.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QScreen>
#include <functional>
#include <utility>
#include <vector>

#include "bridge/cleanup_failures.h"
#include "event_loop_wait.h"
#include "l10n/app_locale_scope.h"
#include "partly_shown.h"
#include "platform/blocking_wait.h"
#include "ui/components/choice_dialog.h"
#include "ui/components/dialog_presenter.h"
#include "ui/components/prompt_presenter.h"
#include "ui/pages/applications/application_updater_dialogs.h"
#include "ui/pages/applications/uninstaller_dialogs.h"
#include "ui/pages/cleanup/cleanup_dialogs.h"
#include "ui/pages/tools/system_tool_dialogs.h"

namespace {

// The longest refusal a cleanup has: it names the file and the way out.
QString lostListMessage() {
    return cleanup_failure::exclusionsLost(QStringLiteral("/home/u/exclusions.json")).message();
}

using DialogMaker = std::function<QDialog*(QWidget*)>;

// Pairs a label for failure output with a function that builds the dialog once a parent is known.
// The makers capture the message by value because they run after this function has returned.
std::vector<std::pair<const char*, DialogMaker>> messageDialogs() {
    const QString message = lostListMessage();
    return {
        {"cleanup refusal", [message](QWidget* parent) { return new CleanupErrorDialog(message, parent); }},
        {"choice",
         [message](QWidget* parent) {
             return new ChoiceDialog(QStringLiteral("Очистка не выполнена"), message,
                                     {QStringLiteral("Отмена"), QStringLiteral("Закрыть")}, parent);
         }},
        {"system tool result",
         [message](QWidget* parent) {
             SystemToolExecutionResult result;
             result.command = QStringLiteral("verify_macos_volume");
             result.title = QStringLiteral("Проверка диска macOS");
             // The message is put in twice, so that this dialog has to wrap about double the text.
             result.summary = message + QLatin1Char(' ') + message;
             return new SystemToolResultDialog(result, false, parent);
         }},
        {"uninstall summary",
         [message](QWidget* parent) {
             return new BatchSummaryDialog(1, {ComposedText().addValue(message)}, parent);
         }},
        {"update failures",
         [message](QWidget* parent) {
             return new UpdateAllResultDialog({{QStringLiteral("Viewer"), message}}, parent);
         }},
    };
}

class MessageDialogFit : public ::testing::Test {
  protected:
    MessageDialogFit() {
        window_.resize(1000, 700);
        window_.show();
    }

    // Shows DIALOG as the pages do, checks what a person sees, and closes it.
    void expectWhole(QDialog* dialog, const char* name) {
        // A QCoro task runs at once up to its first suspension, so the dialog is expected to be
        // shown and laid out when this call returns. It is measured without another turn of the
        // event loop.
        QCoro::Task<int> shown = runWindowModal(dialog);
        EXPECT_EQ(partlyShownWidgets(dialog), QStringList()) << name;
        // Both rectangles are in screen coordinates, since the dialog is a window of its own.
        EXPECT_TRUE(window_.screen()->availableGeometry().contains(dialog->geometry())) << name;
        // The task ends when the dialog closes, so rejecting has to come before the wait; the
        // other way round, the wait would have nothing to end it.
        dialog->reject();
        blockingWait(std::move(shown));
    }

    // Declared before scope_, which takes its address while the members are being built.
    QWidget window_;
    AppLocaleScope* scope_ = new AppLocaleScope(&window_);
};

TEST_F(MessageDialogFit, EveryMessageDialogIsAsTallAsItsWrappedText) {
    // A dialog is made only when its turn comes, after the previous one has been closed, so no two
    // are open together.
    for (const auto& [name, make] : messageDialogs()) expectWhole(make(&window_), name);
}

TEST_F(MessageDialogFit, TheUninstallConfirmationIsWholeInEveryLanguage) {
    for (const char* language : {"Русский", "English", "Deutsch"}) {
        // Set before the dialog is built, so it is constructed in the language under test. Three
        // languages with two variants each give six dialogs.
        scope_->setLanguage(QString::fromUtf8(language));
        for (const bool allTraces : {false, true}) {
            // The size is 187 * 1024 * 1024 = 196083712 bytes, which fits in an int, so the
            // product does not overflow before it is passed on.
            expectWhole(new UninstallConfirmationDialog(QStringLiteral("Zoom"), allTraces, 3,
                                                        187 * 1024 * 1024, &window_),
                        language);
        }
    }
}

TEST_F(MessageDialogFit, ADialogGrowsWhenAnotherLanguageNeedsMoreLines) {
    // The refusal takes fewer lines in Chinese than in German.
    scope_->setLanguage(QStringLiteral("简体中文"));
    auto* dialog = new CleanupErrorDialog(lostListMessage(), &window_);
    QCoro::Task<int> shown = runWindowModal(dialog);
    // Read before the switch, as the height to beat.
    const int shorterHeight = dialog->height();

    // The dialog stays open across the switch. The growth has to come from its response to the new
    // language, not from being built again.
    scope_->setLanguage(QStringLiteral("Deutsch"));
    EXPECT_EQ(partlyShownWidgets(dialog), QStringList());
    EXPECT_GT(dialog->height(), shorterHeight);
    dialog->reject();
    blockingWait(std::move(shown));
}

TEST_F(MessageDialogFit, APromptWrapsALongTextAndShowsItWhole) {
    PromptRequest request{QStringLiteral("Очистка не выполнена"), ComposedText(lostListMessage()), QString(),
                          QStringLiteral("Закрыть"), QString()};
    QCoro::Task<bool> answer = modalPrompts().ask(&window_, request);
    // The prompt presenter returns only the task, so the dialog is looked up by its object name
    // after the event loop has had a turn.
    QCoreApplication::processEvents();
    auto* dialog = window_.findChild<QDialog*>(QStringLiteral("promptDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(partlyShownWidgets(dialog), QStringList());
    EXPECT_LT(dialog->width(), window_.screen()->availableGeometry().width())
        << "a long text makes the prompt taller, not as wide as the screen";
    // Rejecting the dialog directly counts as declining, so the task yields false.
    dialog->reject();
    EXPECT_FALSE(blockingWait(std::move(answer)));
}

}  // namespace
