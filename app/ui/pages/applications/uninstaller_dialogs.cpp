/*
 * Builds the dialogs that ask before applications are closed, cleaned or uninstalled, and the one
 * that reports how a batch went. A constructor takes the data to show, stacks texts and rows in a
 * column from applicationDialogColumn, and adds a row of buttons at the bottom. The dialogs with
 * tick boxes keep the ticked ids in chosen_, which the box handlers update while the dialog is
 * open. The busy-process dialog also stores a word in answer_, while the others answer through the
 * usual accept or reject result. Nothing is closed or deleted here: the code only collects a
 * decision for the caller to act on.
 */
#include "ui/pages/applications/uninstaller_dialogs.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "l10n/app_locale_scope.h"
#include "l10n/display_labels.h"
#include "ui/components/accent_colours.h"
#include "ui/components/app_text.h"
#include "ui/components/box_layouts.h"
#include "ui/components/composed_label.h"
#include "ui/components/composed_text.h"
#include "ui/components/divider.h"
#include "ui/components/material_icon_view.h"
#include "ui/components/tick_box.h"
#include "ui/components/translation_binding.h"
#include "ui/components/transparent_scroll.h"
#include "ui/components/value_line.h"
#include "ui/pages/applications/application_icon.h"
#include "ui/pages/applications/application_page_parts.h"

namespace {

// kUninstallDialogWidth is shared by the busy dialog in its uninstall form, the uninstall
// confirmation and the batch confirmation, so changing it resizes all three. The busy dialog
// switches to kCacheBusyDialogWidth when the purpose is cleaning.
constexpr int kUninstallDialogWidth = 620;
constexpr int kSummaryDialogWidth = 600;
constexpr int kCacheBusyDialogWidth = 560;
constexpr int kCacheDialogWidth = 640;

// TEXT is the untranslated source: it becomes the object name, which stays the same in any
// language, and the key for the label. The label is set only inside the translation binding.
// Buttons appear in the order of the calls, because each call appends to ROW. A primary button is
// the dialog's default, so Enter presses it.
QPushButton* dialogButton(const QString& text, QDialog* dialog, QHBoxLayout* row, bool primary = false) {
    auto* button = new QPushButton(dialog);
    button->setMinimumHeight(34);
    button->setDefault(primary);
    button->setObjectName(text);
    bindTranslation(button, [button, text] { button->setText(AppLocaleScope::translate(button, text)); });
    row->addWidget(button);
    return button;
}

// The leading stretch takes the spare width and pushes the buttons added later to the far end.
// Call this once the rest of the content is in place, since the row goes at the current end of
// COLUMN.
QHBoxLayout* dialogButtons(QVBoxLayout* column) {
    auto* row = rowLayout(nullptr, 10);
    row->addStretch(1);
    column->addLayout(row);
    return row;
}

AppText* amberNote(const QString& text, QWidget* parent) {
    return new AppText(text, TextStyle{.fontSize = 12, .colour = accent::amber}, parent);
}

// The stretch of 1 gives the label the remaining width, while the icon gets no share of it.
QWidget* confirmationLine(const ComposedText& text, QWidget* parent) {
    auto* line = new QWidget(parent);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    auto* check = new MaterialIconView(QStringLiteral("check_circle"), 18, line);
    check->setColour(accent::green);
    row->addWidget(check);
    row->addWidget(composedLabel(text, TextStyle{.fontSize = 13}, line), 1);
    return line;
}

// A tick box beside a title (shown as is) and a subtitle.
QHBoxLayout* tickedRow(TickBox* box, const QString& title, QWidget* subtitle, QWidget* parent) {
    // The layout has no parent yet, so the caller must add it to one. SUBTITLE must already be a
    // widget made by the caller; only the title label is created here. Top alignment keeps the box
    // level with the title when the subtitle takes several lines.
    auto* row = new QHBoxLayout();
    row->addWidget(box, 0, Qt::AlignTop);
    auto* texts = columnLayout(nullptr, 2);
    auto* name = valueLine(title, semibold(13), parent);
    texts->addWidget(name);
    texts->addWidget(subtitle);
    row->addLayout(texts, 1);
    return row;
}

// Walks the plan rather than the chosen ids, so an id that the plan lacks adds nothing and an id
// listed twice in CHOSEN counts once. With items a of 100 bytes and b of 50, choosing only b gives
// 50, and choosing nothing gives 0.
qint64 chosenBytes(const ApplicationCleanupPlan& plan, const QStringList& chosen) {
    qint64 total = 0;
    for (const ApplicationCleanupItem& item : plan.items) {
        if (chosen.contains(item.id)) total += item.sizeBytes;
    }
    return total;
}

}  // namespace

QString busyObjectSubtitle(const ApplicationBusyObject& busy, bool noteManualClosing,
                           const QWidget* context) {
    // Each optional part brings its own leading separator, so leaving one out never leaves a stray
    // dot. For a kind "app", pid 412, closing not supported, the manual note wanted and no reason,
    // the parts are "app", " · PID 412" and the manual-closing note.
    ComposedText subtitle;
    subtitle.addValue(busy.kind);
    // This tests whether a pid is present, not its value, so a pid of 0 would still be shown.
    if (busy.pid) subtitle.addValue(QStringLiteral(" · PID ") + QString::number(*busy.pid));
    if (noteManualClosing && !busy.closeSupported)
        subtitle.add(QStringLiteral(" · требуется закрыть вручную"));
    // The bridge's reason is a Russian source text.
    if (!busy.reason.isEmpty()) subtitle.addValue(QStringLiteral(" · ")).add(busy.reason);
    return subtitle.shownIn(context);
}

// The purpose selects the width, title and texts, whether the subtitles mention manual closing,
// and whether the ignore button exists. The ticking logic is the same for both purposes.
BusyObjectsDialog::BusyObjectsDialog(const QList<ApplicationBusyObject>& busyObjects, Purpose purpose,
                                     QWidget* parent)
    : QDialog(parent) {
    const bool uninstalling = purpose == Purpose::Uninstall;
    QVBoxLayout* column = applicationDialogColumn(
        this, uninstalling ? kUninstallDialogWidth : kCacheBusyDialogWidth,
        ComposedText(uninstalling ? QStringLiteral("Закрыть приложение перед удалением?")
                                  : QStringLiteral("Закрыть приложение перед очисткой?")));
    column->addWidget(new AppText(
        uninstalling
            ? QStringLiteral("Эти процессы используют файлы приложения. Выберите только те, которые можно "
                             "завершить сейчас. Затем Kalvor построит новый план и не удалит ничего по "
                             "устаревшему списку.")
            : QStringLiteral("Кэш занят работающими процессами. Их можно корректно завершить сейчас или "
                             "закрыть приложение вручную и запустить анализ заново."),
        this));
    // The full set of closable ids in list order. It stays unchanged after this loop and serves as
    // the starting choice and as the choice behind the button that closes everything.
    QStringList closable;
    for (const ApplicationBusyObject& busy : busyObjects) {
        if (busy.closeSupported) closable.append(busy.id);
    }
    chosen_ = closable;
    QList<TickBox*> boxes;
    for (const ApplicationBusyObject& busy : busyObjects) {
        auto* box = new TickBox(this);
        box->setObjectName(QStringLiteral("busyBox"));
        // Objects that can't be closed start unticked and disabled, so the user can't bring their
        // ids into chosen_. With A closable and B not, chosen_ starts as [A] and can only become
        // empty or [A] again.
        box->setCheckState(chosen_.contains(busy.id) ? Qt::Checked : Qt::Unchecked);
        box->setEnabled(busy.closeSupported);
        // The id is captured by value because the loop variable refers into the caller's list. The
        // contains check keeps an id from being entered twice. Ticking a box again appends its id
        // at the end, so chosen_ may lose the list order.
        connect(box, &TickBox::toggledByUser, this, [this, id = busy.id](bool ticked) {
            if (ticked && !chosen_.contains(id)) chosen_.append(id);
            if (!ticked) chosen_.removeAll(id);
        });
        boxes.append(box);
        auto* subtitle = new AppText(QString(), muted(11), this);
        // The binding below composes the finished text, so the label must not treat it as a source
        // text to translate. The lambda holds its own copy of the busy object and so doesn't
        // depend on the caller's list.
        subtitle->setTranslate(false);
        bindTranslation(subtitle, [subtitle, busy, uninstalling] {
            subtitle->setText(busyObjectSubtitle(busy, uninstalling, subtitle));
        });
        column->addLayout(tickedRow(box, busy.name, subtitle, this));
    }
    column->addWidget(amberNote(
        uninstalling
            ? QStringLiteral("Несохранённые данные в выбранных программах могут быть потеряны. Если не "
                             "закрывать процессы, удаление не начнётся: занятые объекты остаются защищены.")
            : QStringLiteral("Несохранённые данные в выбранных программах могут быть потеряны. После "
                             "завершения Kalvor обязательно построит новый план и ничего не удалит по "
                             "старому."),
        this));
    QHBoxLayout* buttons = dialogButtons(column);
    connect(dialogButton(QStringLiteral("Отмена"), this, buttons), &QPushButton::clicked, this,
            [this] { finishWith(QStringLiteral("cancel")); });
    // Ignoring is offered only before an uninstall. It leaves chosen_ as ticked, so the caller has
    // to look at the answer before using the choice.
    if (uninstalling) {
        connect(dialogButton(QStringLiteral("Игнорировать"), this, buttons), &QPushButton::clicked, this,
                [this] { finishWith(QStringLiteral("ignore")); });
    }
    QPushButton* closeAll = dialogButton(QStringLiteral("Завершить всё"), this, buttons);
    closeAll->setEnabled(!closable.isEmpty());
    // Replaces whatever is ticked with the full closable set, then gives the same "close" answer
    // as the button for chosen objects; the caller tells them apart only by chosen_. With A and B
    // closable and B unticked, this button yields [A, B] and the other yields [A].
    connect(closeAll, &QPushButton::clicked, this, [this, closable] {
        chosen_ = closable;
        finishWith(QStringLiteral("close"));
    });
    // This is the default button, but it starts disabled when nothing can be closed, and the
    // connections below disable it again whenever the last tick is removed.
    QPushButton* closeChosen = dialogButton(QStringLiteral("Завершить выбранные"), this, buttons, true);
    closeChosen->setEnabled(!chosen_.isEmpty());
    connect(closeChosen, &QPushButton::clicked, this, [this] { finishWith(QStringLiteral("close")); });
    // Connected after the boxes' own handlers, so the choice is already updated.
    for (TickBox* box : boxes) {
        connect(box, &TickBox::toggledByUser, closeChosen,
                [this, closeChosen] { closeChosen->setEnabled(!chosen_.isEmpty()); });
    }
}

// Stores the answer before accept() ends the dialog, so it is readable as soon as the caller gets
// control back. Cancelling through the button also passes here and gives an accepted result, so
// the answer decides, not the result code. Dismissing the dialog with Escape goes through reject()
// instead and leaves answer_ untouched.
void BusyObjectsDialog::finishWith(const QString& answer) {
    answer_ = answer;
    accept();
}

// Everything in the plan starts ticked. Cancelling does not clear chosen_, so the ids mean
// something only when the dialog was accepted.
CacheConfirmationDialog::CacheConfirmationDialog(const ApplicationCleanupPlan& plan, QWidget* parent)
    : QDialog(parent) {
    QVBoxLayout* column =
        applicationDialogColumn(this, kCacheDialogWidth, ComposedText(QStringLiteral("Кэш приложений")));
    for (const ApplicationCleanupItem& item : plan.items) chosen_.append(item.id);
    // Created empty to hold its place at the top; refresh fills it at the end of the constructor,
    // once the button it also controls exists.
    auto* summary = new AppText(ComposedText(), semibold(14), this);
    summary->setObjectName(QStringLiteral("cacheSummary"));
    column->addWidget(summary);
    // The bridge's profile titles are Russian source texts.
    column->addWidget(new AppText(plan.profileTitle, muted(12), this));
    // Shown as they are: these notices stand beside the bridge's own wording.
    auto* notice =
        new AppText(QStringLiteral("Будут очищены только кэш и журналы из проверенного профиля. "
                                   "Пользовательские документы, пароли, cookies и история не входят в "
                                   "этот план."),
                    this);
    column->addWidget(notice);
    if (plan.requiresApplicationClose) {
        column->addWidget(
            amberNote(QStringLiteral("Перед очисткой закройте приложение. Если его процессы всё ещё "
                                     "работают, Kalvor отменит операцию."),
                      this));
    }
    if (plan.maySignOut) {
        column->addWidget(
            amberNote(QStringLiteral("Очистка может завершить текущую авторизованную сессию."), this));
    }
    auto* list = new QWidget();
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    QList<TickBox*> boxes;
    for (const ApplicationCleanupItem& item : plan.items) {
        // BOXES is still empty only for the first item, so the dividers fall between rows: three
        // items get two.
        if (!boxes.isEmpty()) rows->addWidget(new Divider(list));
        auto* box = new TickBox(list);
        box->setObjectName(QStringLiteral("cacheItemBox"));
        box->setCheckState(Qt::Checked);
        connect(box, &TickBox::toggledByUser, this, [this, id = item.id](bool ticked) {
            if (ticked && !chosen_.contains(id)) chosen_.append(id);
            if (!ticked) chosen_.removeAll(id);
        });
        boxes.append(box);
        auto* row = new QHBoxLayout();
        row->addWidget(box);
        auto* folder = new MaterialIconView(QStringLiteral("folder"), 20, list);
        row->addWidget(folder);
        auto* texts = new QVBoxLayout();
        // The label shows the display form on a single line, so the tooltip carries the item's
        // path unchanged.
        auto* path = new AppText(displayPath(item.path), list);
        path->setTranslate(false);
        path->setSingleLine();
        path->setToolTip(item.path);
        texts->addWidget(path);
        texts->addWidget(new AppText(ComposedText::size(item.sizeBytes), muted(11), list));
        row->addLayout(texts, 1);
        rows->addLayout(row);
    }
    // Takes up the leftover height, so that a short list stays at the top of the fixed-height area
    // instead of spreading out.
    rows->addStretch(1);
    QScrollArea* scroll = transparentScroll(list, this);
    scroll->setFixedHeight(190);
    column->addWidget(scroll);
    column->addWidget(new AppText(QStringLiteral("Объекты будут перемещены в системную Корзину."), this));
    QHBoxLayout* buttons = dialogButtons(column);
    connect(dialogButton(QStringLiteral("Отмена"), this, buttons), &QPushButton::clicked, this,
            &QDialog::reject);
    QPushButton* clean = dialogButton(QStringLiteral("Очистить"), this, buttons, true);
    connect(clean, &QPushButton::clicked, this, &QDialog::accept);
    const QString name = plan.application.name;
    // Captures the plan by value, because the connected copies outlive the constructor's
    // reference, and reads chosen_ through the dialog, so it sees the current ticks. For an
    // application "Editor" with items of 1000 and 500 bytes, the summary starts as "Editor: 2 · "
    // plus the size of 1500 bytes. Unticking the smaller one gives 1 and 1000, and unticking both
    // gives 0 and disables the clean button.
    const auto refresh = [this, summary, clean, plan, name] {
        summary->setText(ComposedText()
                             .addValue(name + QStringLiteral(": ") + QString::number(chosen_.size()) +
                                       QStringLiteral(" · "))
                             .addSize(chosenBytes(plan, chosen_)));
        clean->setEnabled(!chosen_.isEmpty());
    };
    refresh();
    // These connections must come after the ones made in the item loop. Qt calls slots in the
    // order they were connected, so chosen_ is already updated when refresh counts it; the other
    // way round the summary would lag one click behind.
    for (TickBox* box : boxes) connect(box, &TickBox::toggledByUser, this, refresh);
}

// The trace count and size are only displayed, and the mode changes nothing but the wording and
// the amber note. The decision is the dialog's accepted or rejected result.
UninstallConfirmationDialog::UninstallConfirmationDialog(const QString& applicationName, bool removeAllTraces,
                                                         qsizetype traceCount, qint64 traceBytes,
                                                         QWidget* parent)
    : QDialog(parent) {
    // The name is joined as a value after the translatable label. For "Editor" the label is
    // followed by ": Editor?" when all traces go, and by " Editor?" otherwise.
    const ComposedText title =
        removeAllTraces
            ? ComposedText(QStringLiteral("Удалить все следы"))
                  .addValue(QStringLiteral(": ") + applicationName + "?")
            : ComposedText(QStringLiteral("Удалить")).addValue(QStringLiteral(" ") + applicationName + "?");
    QVBoxLayout* column = applicationDialogColumn(this, kUninstallDialogWidth, title);
    column->addWidget(new AppText(
        removeAllTraces
            ? QStringLiteral("Штатный деинсталлятор будет пропущен. Kalvor удалит все подтверждённые следы "
                             "программы напрямую, включая пользовательские данные и записи удаления.")
            : QStringLiteral("Пакет приложения и выбранные следы будут перемещены в Корзину; "
                             "остальное останется на месте."),
        this));
    // The plural template goes first and the singular one second, with the number that selects
    // between them last.
    column->addWidget(confirmationLine(
        ComposedText(SentenceTemplate::counted(QStringLiteral("{count} подтверждённых объектов"),
                                               QStringLiteral("{count} подтверждённый объект"), traceCount))
            .addValue(QStringLiteral(" · "))
            .addSize(traceBytes),
        this));
    column->addWidget(
        confirmationLine(ComposedText(QStringLiteral("Файлы перемещаются в системную Корзину")), this));
    // Left out when all traces are removed, because that mode includes user data and the note
    // would contradict the text above.
    if (!removeAllTraces) {
        column->addWidget(amberNote(
            QStringLiteral("Документы и пользовательские данные не выбираются автоматически."), this));
    }
    QHBoxLayout* buttons = dialogButtons(column);
    connect(dialogButton(QStringLiteral("Отмена"), this, buttons), &QPushButton::clicked, this,
            &QDialog::reject);
    connect(dialogButton(
                removeAllTraces ? QStringLiteral("Удалить все следы") : QStringLiteral("Запустить удаление"),
                this, buttons, true),
            &QPushButton::clicked, this, &QDialog::accept);
}

BatchConfirmationDialog::BatchConfirmationDialog(const QList<InstalledApplication>& applications,
                                                 QWidget* parent)
    : QDialog(parent) {
    // The opening bracket belongs to the source text and the closing one to the value, so a
    // translation must keep its bracket at the end. Three applications give a title ending in
    // "(3)?".
    QVBoxLayout* column =
        applicationDialogColumn(this, kUninstallDialogWidth,
                                ComposedText(QStringLiteral("Удалить выбранные приложения ("))
                                    .addValue(QString::number(applications.size()) + QStringLiteral(")?")));
    column->addWidget(
        new AppText(QStringLiteral("Kalvor последовательно построит свежий план для каждого приложения, "
                                   "запустит штатный деинсталлятор и обработает только безопасные следы, "
                                   "выбранные по умолчанию."),
                    this));
    column->addWidget(
        amberNote(QStringLiteral("Приложения с работающими процессами будут пропущены. Штатные "
                                 "деинсталляторы могут показывать собственные окна подтверждения."),
                  this));
    column->addWidget(new Divider(this));
    auto* list = new QWidget();
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    for (const InstalledApplication& application : applications) {
        auto* row = new QHBoxLayout();
        row->addWidget(applicationIcon(application.iconPath, 28, list));
        auto* nameText = valueLine(application.name, TextStyle{.fontSize = 13}, list);
        row->addWidget(nameText, 1);
        auto* version = new AppText(application.version, muted(11), list);
        // A version is data, so it is shown as it stands and not looked up as a source text.
        version->setTranslate(false);
        row->addWidget(version);
        rows->addLayout(row);
    }
    QScrollArea* scroll = transparentScroll(list, this);
    // A maximum rather than a fixed height, so a short queue need not take the full 260 pixels and
    // a long one scrolls.
    scroll->setMaximumHeight(260);
    column->addWidget(scroll);
    QHBoxLayout* buttons = dialogButtons(column);
    connect(dialogButton(QStringLiteral("Отмена"), this, buttons), &QPushButton::clicked, this,
            &QDialog::reject);
    connect(dialogButton(QStringLiteral("Запустить очередь"), this, buttons, true), &QPushButton::clicked,
            this, &QDialog::accept);
}

// The failure list alone decides between the complete and the partial title and whether the
// failure block appears. The removed count is shown in both cases, even when it is 0.
BatchSummaryDialog::BatchSummaryDialog(qsizetype removedCount, const QList<ComposedText>& failures,
                                       QWidget* parent)
    : QDialog(parent) {
    QVBoxLayout* column = applicationDialogColumn(
        this, kSummaryDialogWidth,
        ComposedText(failures.isEmpty() ? QStringLiteral("Пакетное удаление завершено")
                                        : QStringLiteral("Пакетное удаление завершено частично")));
    column->addWidget(
        composedLabel(ComposedText(QStringLiteral("Удалено: ")).addValue(QString::number(removedCount)),
                      TextStyle{.fontSize = 13}, this));
    if (!failures.isEmpty()) {
        column->addWidget(composedLabel(
            ComposedText(QStringLiteral("Не удалено: ")).addValue(QString::number(failures.size())),
            TextStyle{.fontSize = 13, .colour = accent::amber}, this));
        auto* lines = new QWidget();
        auto* rows = new QVBoxLayout(lines);
        rows->setContentsMargins(0, 0, 0, 0);
        for (const ComposedText& failure : failures) {
            // The failure is appended as composed text, not flattened to a string first, so the
            // label receives its parts along with the bullet.
            rows->addWidget(composedLabel(ComposedText().addValue(QStringLiteral("• ")).append(failure),
                                          muted(12), lines));
        }
        rows->addStretch(1);
        QScrollArea* scroll = transparentScroll(lines, this);
        scroll->setMaximumHeight(320);
        column->addWidget(scroll);
    }
    QHBoxLayout* buttons = dialogButtons(column);
    // The only button, and it accepts: there is nothing to decide here, so the result carries no
    // choice.
    connect(dialogButton(QStringLiteral("Закрыть"), this, buttons, true), &QPushButton::clicked, this,
            &QDialog::accept);
}
