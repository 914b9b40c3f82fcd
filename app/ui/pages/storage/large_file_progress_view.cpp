/*
 * Lays out a spinner beside a column of stage text, busy bar and a line of counts. The widgets are
 * built once, and each showProgress call replaces all three texts, so the view keeps no scan state
 * of its own.
 */
#include "ui/pages/storage/large_file_progress_view.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QVBoxLayout>

#include "ui/components/box_layouts.h"
#include "ui/components/busy_spinner.h"
#include "ui/components/composed_text_label.h"

LargeFileProgressView::LargeFileProgressView(QWidget* parent) : QWidget(parent) {
    QHBoxLayout* row = rowLayout(this, 12);
    row->addWidget(new BusySpinner(20, this), 0, Qt::AlignTop);
    auto* column = new QVBoxLayout();
    column->setSpacing(6);
    stage_ = new ComposedTextLabel(TextStyle{.fontSize = 13}, this);
    stage_->setObjectName(QStringLiteral("progressStage"));
    stage_->setSingleLine();
    column->addWidget(stage_);
    auto* bar = new QProgressBar(this);
    // An equal minimum and maximum of 0 puts QProgressBar in its busy mode, as the total is not
    // known.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(5);
    column->addWidget(bar);
    auto* counts = new QHBoxLayout();
    elapsed_ = new ComposedTextLabel(muted(11), this);
    elapsed_->setObjectName(QStringLiteral("progressElapsed"));
    counts->addWidget(elapsed_);
    // The stretch holds the elapsed time at the left edge and pushes the entry count to the right.
    counts->addStretch(1);
    entries_ = new ComposedTextLabel(muted(11), this);
    entries_->setObjectName(QStringLiteral("progressEntries"));
    counts->addWidget(entries_);
    column->addLayout(counts);
    row->addLayout(column, 1);
}

void LargeFileProgressView::showProgress(const ComposedText& stage, const ComposedText& elapsed,
                                         qint64 entriesScanned) {
    stage_->setComposed(stage);
    elapsed_->setComposed(elapsed);
    // A count of 0 hides the label, and it returns with the first positive count.
    entries_->setVisible(entriesScanned > 0);
    entries_->setComposed(
        ComposedText(QStringLiteral("Просмотрено: ")).addValue(QString::number(entriesScanned)));
}
