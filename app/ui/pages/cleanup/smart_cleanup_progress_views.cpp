/*
 * Builds the three views around a cleanup run: a waiting spinner, the live progress and the final
 * report. The first two share spinnerBox(), which returns the box and hands out an empty text
 * layout for its caller to fill. SmartCleanupRunningView is updated in place through showState(),
 * while the other two are built once by plain functions, the report from the state passed in at
 * that moment.
 */
#include "ui/pages/cleanup/smart_cleanup_progress_views.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "domain/smart_cleanup/smart_cleanup_state.h"
#include "ui/components/accent_colours.h"
#include "ui/components/app_text.h"
#include "ui/components/box_layouts.h"
#include "ui/components/busy_spinner.h"
#include "ui/components/material_icon_view.h"
#include "ui/pages/cleanup/smart_cleanup_texts.h"
#include "ui/pages/cleanup/smart_cleanup_widgets.h"

using namespace smart_cleanup_widgets;

namespace {

// The waiting and the running view share this value, so the spinner box keeps its height when one
// replaces the other.
constexpr int kProgressHeight = 190;

// A spinner above its texts, centred in a box of the progress height.
QWidget* spinnerBox(QWidget* parent, QVBoxLayout*& texts) {
    auto* box = new QWidget(parent);
    box->setFixedHeight(kProgressHeight);
    auto* column = new QVBoxLayout(box);
    column->setSpacing(12);
    // Equal stretches above and below keep the spinner and its texts centred as a group, whether
    // the caller adds one line or two.
    column->addStretch(1);
    column->addWidget(new BusySpinner(36, box), 0, Qt::AlignHCenter);
    texts = columnLayout(nullptr, 6);
    column->addLayout(texts);
    column->addStretch(1);
    return box;
}

AppText* centred(AppText* text) {
    text->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    return text;
}

}  // namespace

QWidget* smartCleanupPreparingView(QWidget* parent) {
    QVBoxLayout* texts = nullptr;
    QWidget* box = spinnerBox(parent, texts);
    texts->addWidget(centred(new AppText(QStringLiteral("Подготавливаем единый план очистки…"), box)));
    return box;
}

SmartCleanupRunningView::SmartCleanupRunningView(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    QVBoxLayout* texts = nullptr;
    // spinnerBox() has to run before the labels are added, since texts is null until it returns.
    // The labels become children of the box when they join its layout.
    column->addWidget(spinnerBox(this, texts));
    status_ = centred(new AppText(ComposedText(), semibold(14), this));
    status_->setObjectName(QStringLiteral("statusText"));
    texts->addWidget(status_);
    progress_ = centred(new AppText(ComposedText(), muted(12), this));
    progress_->setObjectName(QStringLiteral("runningProgress"));
    texts->addWidget(progress_);
}

void SmartCleanupRunningView::showState(const SmartCleanupState& state) {
    status_->setText(smart_cleanup_texts::status(state.status));
    progress_->setText(smart_cleanup_texts::runningProgress(state));
}

QWidget* smartCleanupFinishedView(const SmartCleanupState& state, QWidget* parent) {
    auto* view = new QWidget(parent);
    auto* column = columnLayout(view, 10, {0, 8, 0, 8});
    // One flag picks the icon, its colour and the title, so the three cannot disagree.
    const bool clean = smart_cleanup_texts::isCleanRun(state);
    auto* header = rowLayout(nullptr, 10);
    auto* icon =
        new MaterialIconView(clean ? QStringLiteral("check_circle") : QStringLiteral("warning"), 28, view);
    icon->setColour(clean ? accent::green : kAmber);
    header->addWidget(icon);
    auto* title = new AppText(
        clean ? QStringLiteral("Умная очистка завершена") : QStringLiteral("Очистка выполнена не полностью"),
        semibold(18), view);
    title->setObjectName(QStringLiteral("resultTitle"));
    header->addWidget(title, 1);
    column->addLayout(header);
    // Rows appear in the order of the calls to this helper.
    const auto add = [&](AppText* line, const char* name) {
        line->setObjectName(QString::fromLatin1(name));
        column->addWidget(line);
    };
    if (state.noticeText) add(new AppText(*state.noticeText, coloured(kAmber), view), "resultNotice");
    add(composedLabel(smart_cleanup_texts::deletedLine(state), TextStyle(), view), "deletedLine");
    add(new AppText(
            QStringLiteral("Изменение свободного места измерить не удалось. Объём удалённых файлов не "
                           "равен подтверждённому приросту места."),
            coloured(kAmber, 11), view),
        "freeSpaceLine");
    // A run that deletes permanently leaves trashedBytes at 0, and the line is then left out.
    if (state.trashedBytes > 0)
        add(composedLabel(smart_cleanup_texts::trashedLine(state), TextStyle(), view), "trashedLine");
    add(composedLabel(smart_cleanup_texts::countsLine(state), TextStyle(), view), "countsLine");
    // Emptying the Trash sets either a result or an error, so at most one of the two Trash lines
    // appears; if the Trash was not selected, neither does.
    if (state.trashResult) {
        add(composedLabel(smart_cleanup_texts::emptiedTrashLine(*state.trashResult), TextStyle(), view),
            "emptiedTrashLine");
    }
    if (state.trashError) add(new AppText(*state.trashError, coloured(kAmber), view), "trashError");
    return view;
}
