/*
 * Builds a fixed-width dialog that explains a health assessment, reading it in the constructor and
 * keeping no copy. Under the title comes either a short message, when the assessment has no
 * factors, or a scrolling list headed by the overall level and score. factorBlock turns one factor
 * into a block of texts and relies on metaLine for its label and value lines. The figures are
 * filled in once, so a newer assessment needs a new dialog.
 */
#include "ui/pages/health/health_details_dialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "domain/health/overview_readings.h"
#include "l10n/app_locale_scope.h"
#include "ui/components/app_text.h"
#include "ui/components/box_layouts.h"
#include "ui/components/composed_label.h"
#include "ui/components/divider.h"
#include "ui/components/translation_binding.h"
#include "ui/components/transparent_scroll.h"

namespace {

constexpr int kHealthDetailsWidth = 620;

QWidget* metaLine(const QString& label, const ComposedText& value, const QString& name) {
    auto* row = new QWidget();
    auto* layout = rowLayout(row, 6);
    auto* labelText = new AppText(label, muted(12), row);
    labelText->setSingleLine();
    layout->addWidget(labelText);
    auto* valueText = composedLabel(value, TextStyle{.fontSize = 12}, row);
    valueText->setObjectName(name);
    valueText->setSingleLine();
    // The stretch goes to the value: the label keeps its natural width and the value takes the
    // rest of the row.
    layout->addWidget(valueText, 1);
    return row;
}

QWidget* factorBlock(const HealthFactor& factor, qsizetype factorCount) {
    auto* block = new QWidget();
    block->setObjectName(QStringLiteral("healthFactor"));
    auto* column = columnLayout(block, 4, {0, 6, 0, 6});
    auto* head = new QHBoxLayout();
    const TextStyle titleStyle = semibold(14);
    head->addWidget(new AppText(factor.title, titleStyle, block), 1);
    // A score of 85 is appended to the factor's own value as " · 85/100", in the same style as the
    // title.
    auto* score = composedLabel(
        ComposedText()
            .add(factor.value)
            .addValue(QStringLiteral(" · ") + QString::number(factor.score) + QStringLiteral("/100")),
        titleStyle, block);
    score->setSingleLine();
    head->addWidget(score);
    column->addLayout(head);
    column->addWidget(
        metaLine(QStringLiteral("Источник:"), ComposedText(factor.category), QStringLiteral("factorSource")));
    column->addWidget(metaLine(QStringLiteral("Состояние:"),
                               ComposedText(OverviewFormat::factorState(factor.score)),
                               QStringLiteral("factorState")));
    // The contribution is worked out from the score and the number of factors, so the caller has
    // to pass the size of the whole list.
    column->addWidget(
        metaLine(QStringLiteral("Вклад:"),
                 ComposedText().addValue(OverviewFormat::contribution(factor.score, factorCount)),
                 QStringLiteral("factorContribution")));
    column->addWidget(new AppText(factor.explanation, muted(12), block));
    column->addWidget(composedLabel(ComposedText(QStringLiteral("Рекомендация: ")).add(factor.recommendation),
                                    TextStyle{.fontSize = 12}, block));
    return block;
}

}  // namespace

HealthDetailsDialog::HealthDetailsDialog(const HealthAssessment& assessment, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("healthDetailsDialog"));
    setFixedWidth(kHealthDetailsWidth);
    // The width is already fixed, so the choice only affects the starting height: 220 for the lone
    // message, 640 to give the list room.
    resize(kHealthDetailsWidth, assessment.factors.isEmpty() ? 220 : 640);
    auto* column = columnLayout(this, 12, {22, 20, 22, 18});
    bindTranslation(this, [this] {
        setWindowTitle(AppLocaleScope::translate(this, QStringLiteral("Здоровье компьютера")));
    });
    column->addWidget(new AppText(QStringLiteral("Здоровье компьютера"), semibold(19), this));

    if (assessment.factors.isEmpty()) {
        column->addWidget(
            new AppText(QStringLiteral("Нет данных для обоснованной оценки."), muted(13), this));
        // Takes up the spare height so the button stays at the bottom; in the other branch the
        // scroll area does this.
        column->addStretch(1);
    } else {
        auto* list = new QWidget();
        auto* rows = columnLayout(list, 8);
        auto* head = composedLabel(ComposedText(assessment.level())
                                       .addValue(QStringLiteral(" · ") + QString::number(assessment.score()) +
                                                 QStringLiteral("/100")),
                                   semibold(15), list);
        head->setObjectName(QStringLiteral("healthDetailsHead"));
        rows->addWidget(head);
        for (const HealthFactor& factor : assessment.factors) {
            // A divider goes before each factor, so the first one also parts the list from the
            // overall score.
            rows->addWidget(new Divider());
            rows->addWidget(factorBlock(factor, assessment.factors.size()));
        }
        // Spare height collects below the last factor instead of spreading the blocks apart.
        rows->addStretch(1);
        column->addWidget(transparentScroll(list, this), 1);
    }

    auto* done = new QPushButton(this);
    // Enter presses this button, which closes the dialog as accepted.
    done->setDefault(true);
    done->setMinimumHeight(34);
    bindTranslation(done,
                    [done] { done->setText(AppLocaleScope::translate(done, QStringLiteral("Готово"))); });
    connect(done, &QAbstractButton::clicked, this, &QDialog::accept);
    column->addWidget(done, 0, Qt::AlignRight);
}
