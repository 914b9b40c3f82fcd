/*
 * Builds the dialogs around a cleanup: the question before it, the result after it and the error
 * when it did not run through. Each constructor lays out its dialog completely from the values it
 * receives, using the shared helpers for the title, column and buttons, and takes its sentences
 * from cleanup_texts or literals. The dialogs do no cleaning themselves: their buttons just accept
 * or reject, and the caller acts on that answer. Child widgets belong to their Qt parents, so
 * nothing here is deleted by hand.
 */
#include "ui/pages/cleanup/cleanup_dialogs.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "l10n/app_locale_scope.h"
#include "l10n/format_bytes.h"
#include "ui/components/accent_colours.h"
#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/box_layouts.h"
#include "ui/components/composed_label.h"
#include "ui/components/divider.h"
#include "ui/components/empty_state.h"
#include "ui/components/material_icon_view.h"
#include "ui/components/translation_binding.h"
#include "ui/pages/cleanup/cleanup_item_list.h"
#include "ui/pages/cleanup/cleanup_texts.h"
#include "ui/pages/cleanup/smart_cleanup_widgets.h"

namespace {

// Size of the content between the headline and the buttons, not of the dialog, which grows around
// it by its margins, spacing and the other rows.
constexpr int kConfirmationWidth = 760;
constexpr int kConfirmationHeight = 500;
// Shared by the result and the error dialog; their height follows from the text.
constexpr int kResultWidth = 520;

// A dialog button with a translated label; the default one when PRIMARY.
QPushButton* dialogButton(const QString& text, bool primary, QWidget* parent) {
    QPushButton* button = smart_cleanup_widgets::translatedButton(text, parent);
    button->setMinimumHeight(34);
    // The default button is the one Enter presses in a QDialog, so each dialog here passes true
    // for exactly one button.
    button->setDefault(primary);
    return button;
}

// Gives DIALOG its translated window TITLE and the column of its content.
QVBoxLayout* dialogColumn(QDialog* dialog, const QString& title) {
    // The lambda captures the title by value because it can run after this function has returned,
    // when the caller's string may be gone.
    bindTranslation(dialog,
                    [dialog, title] { dialog->setWindowTitle(AppLocaleScope::translate(dialog, title)); });
    return columnLayout(dialog, 12, {22, 20, 22, 18});
}

// The dialogs pass the same text here and to dialogColumn, so the window title and the heading
// agree.
AppText* headline(const QString& text, QWidget* parent) { return new AppText(text, semibold(18), parent); }

// A tinted box with a leading icon around a text.
class NoticeBox : public QWidget {
  public:
    // The content widget is created by the caller; adding it to this box's layout reparents it, so
    // from then on the box owns it.
    NoticeBox(const QString& icon, const QColor& colour, QWidget* content, QWidget* parent)
        : QWidget(parent), colour_(colour) {
        auto* row = rowLayout(this, 12, {14, 12, 14, 12});
        auto* iconView = new MaterialIconView(icon, 22, this);
        iconView->setColour(colour);
        // The icon is held at the top so that it stays beside the first line when the text wraps,
        // and the text takes all the remaining width.
        row->addWidget(iconView, 0, Qt::AlignTop);
        row->addWidget(content, 1);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(withOpacity(colour_, 0.35), 1));
        painter.setBrush(withOpacity(colour_, 0.1));
        // The half-pixel inset centres the 1 px outline on whole pixels. Without it half of the
        // line would fall outside the widget and be cut off.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
    }

  private:
    QColor colour_;
};

// The Trash's row at the head of the confirmation list.
QWidget* trashRow(qint64 trashBytes, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("confirmationTrashRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 10, 12, 10);
    auto* icon = new MaterialIconView(QStringLiteral("delete"), 22, row);
    icon->setColour(accent::amber);
    layout->addWidget(icon);
    // Created without a parent, since addLayout below hands it to the row's layout.
    auto* texts = columnLayout(nullptr, 2);
    texts->addWidget(new AppText(QStringLiteral("Системная Корзина"), semibold(13), row));
    texts->addWidget(new AppText(QStringLiteral("Будет очищена в составе этой операции"), muted(11), row));
    // The stretch gives the texts the spare width and so pushes the size to the right edge.
    layout->addLayout(texts, 1);
    layout->addWidget(new AppText(ComposedText::size(trashBytes), TextStyle{.fontSize = 13}, row));
    return row;
}

QHBoxLayout* buttonRow(QVBoxLayout* column) {
    auto* buttons = new QHBoxLayout();
    // The stretch comes before any button, so buttons added by the caller line up at the right in
    // the order they are added.
    buttons->addStretch(1);
    buttons->setSpacing(10);
    column->addLayout(buttons);
    return buttons;
}

}  // namespace

CleanupConfirmationDialog::CleanupConfirmationDialog(const CleanupConfirmation& confirmation,
                                                     bool deletePermanently, qint64 trashBytes,
                                                     bool canConfirm, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("cleanupConfirmation"));
    QVBoxLayout* column = dialogColumn(this, QStringLiteral("Подтвердите очистку"));
    column->addWidget(headline(QStringLiteral("Подтвердите очистку"), this));

    auto* content = new QWidget(this);
    // The fixed size keeps the dialog equally large for a short list, a long one and the empty
    // notice.
    content->setFixedSize(kConfirmationWidth, kConfirmationHeight);
    auto* body = columnLayout(content, 10);
    AppText* notice = composedLabel(cleanup_texts::confirmationNotice(confirmation, deletePermanently),
                                    TextStyle{.fontSize = 13}, content);
    notice->setObjectName(QStringLiteral("confirmationNotice"));
    body->addWidget(new NoticeBox(QStringLiteral("shield"), accent::amber, notice, content));
    AppText* summary = composedLabel(cleanup_texts::confirmationSummary(confirmation), muted(12), content);
    summary->setObjectName(QStringLiteral("confirmationSummary"));
    body->addWidget(summary);
    body->addWidget(new Divider(content));
    // Only when there are neither items nor the Trash does the empty notice appear. In that branch
    // list_ stays null, so callers of itemList() must expect a null pointer.
    if (confirmation.items.isEmpty() && !confirmation.trash) {
        body->addWidget(new EmptyState(QStringLiteral("search_off"),
                                       QStringLiteral("Подходящие объекты не найдены"), QString(), content),
                        1);
    } else {
        // trashBytes is shown only here; when the confirmation leaves the Trash out, the value
        // passed in has no effect.
        if (confirmation.trash) {
            body->addWidget(trashRow(trashBytes, content));
            body->addWidget(new Divider(content));
        }
        // Also created when the Trash is the sole thing to clean, in which case the list has no
        // records but itemList() is not null.
        list_ = cleanup_item_list::create(cleanup_item_list::Mode::Confirmation, content);
        list_->setRecords(cleanup_item_list::records(confirmation.items));
        body->addWidget(list_, 1);
    }
    column->addWidget(content);

    QHBoxLayout* buttons = buttonRow(column);
    QPushButton* cancel = dialogButton(QStringLiteral("Отмена"), false, this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    QPushButton* confirm = dialogButton(
        cleanup_texts::confirmButtonLabel(deletePermanently, confirmation.systemCleanup), true, this);
    confirm->setObjectName(QStringLiteral("confirmButton"));
    // The caller decides this, independently of the list: the dialog does not check for itself
    // that there is something to clean.
    confirm->setEnabled(canConfirm);
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    // Cancel rejects and the primary button accepts, so the result of the QDialog is the user's
    // whole answer.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirm, &QPushButton::clicked, this, &QDialog::accept);
}

CleanupResultDialog::CleanupResultDialog(const CleanupRunOutcome& outcome, bool deletePermanently,
                                         bool systemCleanup, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("cleanupResult"));
    setFixedWidth(kResultWidth);
    // Computed once and used for both the window title and the heading.
    const QString title = cleanup_texts::resultTitle(outcome.result);
    QVBoxLayout* column = dialogColumn(this, title);
    auto* heading = rowLayout(nullptr, 10);
    // A partial result swaps both the icon and its colour, so the two conditions have to stay the
    // same.
    auto* icon = new MaterialIconView(
        outcome.result.partial ? QStringLiteral("info") : QStringLiteral("check_circle"), 26, this);
    icon->setColour(outcome.result.partial ? accent::amber : accent::green);
    heading->addWidget(icon);
    heading->addWidget(headline(title, this), 1);
    column->addLayout(heading);
    const TextStyle lineStyle{.fontSize = 13};
    column->addWidget(composedLabel(
        cleanup_texts::resultMainLine(outcome.result, deletePermanently, systemCleanup), lineStyle, this));
    // The line is optional: without problems to report no label is added, and the layout leaves no
    // gap for it.
    if (const auto problems = cleanup_texts::resultProblemLine(outcome.result)) {
        column->addWidget(composedLabel(*problems, lineStyle, this));
    }
    // The footnote depends on what happened to the Trash as well as on the two flags, which must
    // be the ones the cleanup ran with.
    column->addWidget(composedLabel(
        cleanup_texts::resultFootnote(outcome.trash, deletePermanently, systemCleanup), muted(12), this));
    QPushButton* done = dialogButton(QStringLiteral("Готово"), true, this);
    done->setObjectName(QStringLiteral("doneButton"));
    buttonRow(column)->addWidget(done);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
}

CleanupErrorDialog::CleanupErrorDialog(const QString& message, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("cleanupError"));
    setFixedWidth(kResultWidth);
    QVBoxLayout* column = dialogColumn(this, QStringLiteral("Очистка не выполнена"));
    column->addWidget(headline(QStringLiteral("Очистка не выполнена"), this));
    // The message is handed to AppText as it came, as a plain text and not a composed one.
    column->addWidget(new AppText(message, TextStyle{.fontSize = 13}, this));
    QPushButton* close = dialogButton(QStringLiteral("Закрыть"), true, this);
    close->setObjectName(QStringLiteral("closeButton"));
    buttonRow(column)->addWidget(close);
    // Closing by the button accepts, although there is nothing to decide here.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}
