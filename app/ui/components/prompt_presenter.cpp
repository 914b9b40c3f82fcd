/*
 * Builds a question dialog from a PromptRequest and turns the way it closes into an awaited bool.
 * promptDialog only assembles the widgets and wires the buttons to accept and reject, without
 * showing anything. The presenter's ask opens that dialog, suspends until it finishes, then
 * disposes of it and answers.
 */
#include "ui/components/prompt_presenter.h"

#include <QCoro/QCoroSignal>
#include <QDialog>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/screen_fit.h"
#include "ui/components/translation_binding.h"

namespace {

constexpr int kPromptWidth = 440;
// A long text wraps at this width and makes the prompt taller, not wider.
constexpr int kPromptMaximumWidth = 600;

// TEXT of REQUEST as it is shown: translated, unless the request comes translated.
ComposedText shownText(const PromptRequest& request, const QString& text) {
    return request.alreadyTranslated ? ComposedText().addValue(text) : ComposedText(text);
}

QPushButton* translatedButton(const ComposedText& text, QWidget* parent) {
    auto* button = new QPushButton(parent);
    // The callback holds its own copy of the text, so it does not depend on how long the caller's
    // lives.
    bindTranslation(button, [button, text] { button->setText(text.shownIn(button)); });
    return button;
}

}  // namespace

QDialog* promptDialog(QWidget* context, const PromptRequest& request) {
    // The parent is the whole window, not CONTEXT, because window modality blocks the parent's
    // window. Without a context the dialog has no parent.
    auto* dialog = new QDialog(context ? context->window() : nullptr);
    dialog->setObjectName(QStringLiteral("promptDialog"));
    dialog->setAttribute(Qt::WA_WindowPropagation);
    dialog->setWindowModality(Qt::WindowModal);
    const ComposedText title = shownText(request, request.title);
    bindTranslation(dialog, [dialog, title] { dialog->setWindowTitle(title.shownIn(dialog)); });
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(14);
    TextStyle titleStyle;
    titleStyle.fontSize = 17;
    titleStyle.weight = QFont::DemiBold;
    column->addWidget(new AppText(title, titleStyle, dialog));
    auto* text = new AppText(QString(), dialog);
    text->setObjectName(QStringLiteral("promptText"));
    // The callback below hands over a finished string, which must not be taken for a source text
    // and translated again.
    text->setTranslate(false);
    text->setMinimumWidth(kPromptWidth);
    text->setMaximumWidth(kPromptMaximumWidth);
    bindTranslation(text, [text, composed = request.text] { text->setText(composed.shownIn(text)); });
    column->addWidget(text);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    if (!request.cancelLabel.isEmpty()) {
        QPushButton* cancel = translatedButton(shownText(request, request.cancelLabel), dialog);
        cancel->setObjectName(QStringLiteral("promptCancel"));
        QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
        buttons->addWidget(cancel);
        // Enter answers no: a confirmation is accepted only by its own button.
        cancel->setDefault(true);
        // The default alone is not enough: in a QDialog a focused auto-default button takes Enter
        // instead, and Space presses whichever button has the focus.
        cancel->setFocus(Qt::OtherFocusReason);
    }
    auto* accept = new ActionButton(ActionButton::Kind::Filled, request.acceptIcon,
                                    shownText(request, request.acceptLabel), dialog);
    accept->setObjectName(QStringLiteral("promptAccept"));
    QObject::connect(accept, &QAbstractButton::clicked, dialog, &QDialog::accept);
    buttons->addWidget(accept);
    column->addLayout(buttons);
    return dialog;
}

namespace {

// Holds no state, so one const instance can serve several questions at once; each wait keeps its
// dialog in its own coroutine.
class ModalPrompts : public PromptPresenter {
  public:
    // REQUEST comes by value because a coroutine outlives the call that started it, and a
    // reference could dangle. CONTEXT is used only before the wait.
    QCoro::Task<bool> ask(QWidget* context, PromptRequest request) const override {
        // The dialog can be destroyed along with its parent window during the wait; the QPointer
        // then turns null.
        QPointer<QDialog> dialog = promptDialog(context, request);
        keepInsideScreen(dialog);
        // open returns at once, unlike exec, so no nested event loop runs.
        dialog->open();
        const int result = co_await qCoro(dialog.data(), &QDialog::finished);
        // Deletion is deferred because the dialog may still be emitting finished when the
        // coroutine resumes.
        if (dialog) dialog->deleteLater();
        co_return result == QDialog::Accepted;
    }
};

}  // namespace

const PromptPresenter& modalPrompts() {
    static const ModalPrompts prompts;
    return prompts;
}

// A hidden ancestor also makes this false. A deleted view is recognised only if the caller's
// pointer has become null, as a QPointer does.
bool isViewShown(const QWidget* view) { return view != nullptr && view->isVisible(); }
