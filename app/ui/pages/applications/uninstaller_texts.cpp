/*
 * Turns the raw facts of the application records into words, colours and labels, keeping no state
 * of its own. Some functions return Russian source texts or composed texts, which are translated
 * where they are shown. Those that take a context widget return a finished string in its language,
 * so their callers must ask again when the language changes.
 */
#include "ui/pages/applications/uninstaller_texts.h"

#include <QDateTime>
#include <algorithm>

#include "l10n/translator.h"
#include "ui/components/accent_colours.h"
#include "ui/components/app_text.h"
#include "ui/components/composed_text.h"

// Only a missing value counts as unknown; a stored 0 is a real time, the start of 1970 in UTC.
ComposedText lastUsedText(std::optional<qint64> lastUsedAtMs) {
    if (!lastUsedAtMs) return ComposedText(QStringLiteral("Нет данных"));
    return ComposedText().addDateTime(QDateTime::fromMSecsSinceEpoch(*lastUsedAtMs));
}

// The words are matched exactly, so an empty or differently cased word falls through to amber.
// riskLabel has the same cases and the same middle default; a new word belongs in both.
QColor riskColor(const QString& risk) {
    if (risk == QLatin1String("low")) return accent::green;
    if (risk == QLatin1String("high")) return accent::red;
    if (risk == QLatin1String("critical")) return accent::deepRed;
    return accent::amber;
}

QString riskLabel(const QString& risk) {
    if (risk == QLatin1String("low")) return QStringLiteral("Низкий");
    if (risk == QLatin1String("high")) return QStringLiteral("Высокий");
    if (risk == QLatin1String("critical")) return QStringLiteral("Критический");
    return QStringLiteral("Средний");
}

bool isValidSignature(const ApplicationSignature& signature) {
    return signature.status.compare(QLatin1String("valid"), Qt::CaseInsensitive) == 0;
}

QString signatureLabel(const ApplicationSignature& signature, const QWidget* context) {
    ComposedText label;
    if (isValidSignature(signature)) {
        label.add(QStringLiteral("Подтверждена"));
    } else if (signature.status == QLatin1String("unavailable")) {
        label.add(QStringLiteral("Нет данных"));
    } else {
        label.add(QStringLiteral("Не подтверждена"));
    }
    // Separators travel inside the values, so they are not translated and vanish together with an
    // empty source or publisher. A valid status with source S and publisher P gives "Подтверждена
    // · S", then P on the next line.
    if (!signature.source.isEmpty()) label.addValue(QStringLiteral(" · ") + signature.source);
    if (!signature.publisher.isEmpty()) label.addValue(QLatin1Char('\n') + signature.publisher);
    // The bridge's explanation is a Russian source text.
    label.addValue(QStringLiteral("\n")).add(signature.explanation);
    return label.shownIn(context);
}

QString signatureEvidence(const ApplicationSignature& signature) {
    QStringList lines;
    // Skips empty values, so an unknown fact leaves no bare label behind.
    const auto addLine = [&lines](const char* label, const QString& value) {
        if (!value.isEmpty()) lines.append(QString::fromLatin1(label) + value);
    };
    addLine("Source: ", signature.source);
    addLine("Publisher: ", signature.publisher);
    addLine("Subject: ", signature.subject);
    addLine("Team ID: ", signature.teamId);
    // Here unknown and false differ: no value gives no line, while false gives "no".
    if (signature.notarized) addLine("Notarization: ", *signature.notarized ? "yes" : "no");
    if (signature.quarantine) addLine("Quarantine: ", *signature.quarantine ? "present" : "not present");
    addLine("Architecture: ", signature.architecture);
    addLine("SHA-256: ", signature.sha256);
    addLine("Path: ", signature.path);
    return lines.join(QLatin1Char('\n'));
}

QStringList residualCategories(const QList<ApplicationResidual>& residuals) {
    QStringList categories;
    for (const ApplicationResidual& residual : residuals) {
        if (!residual.category.isEmpty() && !categories.contains(residual.category)) {
            categories.append(residual.category);
        }
    }
    // Sorted by the source text, so the category that categoriesText puts first does not depend on
    // the shown language.
    std::sort(categories.begin(), categories.end());
    return categories;
}

QString categoriesText(const QStringList& categories, const QWidget* context) {
    if (categories.isEmpty()) return {};
    ComposedText text(categories.first());
    // The first category is named and the rest counted: three categories give the first, then " и
    // ещё 2".
    if (categories.size() > 1) {
        text.add(QStringLiteral(" и ещё ")).addValue(QString::number(categories.size() - 1));
    }
    return text.shownIn(context);
}

TextStyle uninstallerStyle(qreal size, std::optional<QFont::Weight> weight) {
    return TextStyle{.fontSize = size, .weight = weight};
}

AppText* uninstallerValueText(const QString& text, const TextStyle& style, QWidget* parent, int maxLines) {
    auto* label = new AppText(text, style, parent);
    // Names and paths must not go through the translator; a caller that passes a Russian source
    // text switches it back on.
    label->setTranslate(false);
    if (maxLines == 1) {
        label->setSingleLine();
    } else if (maxLines > 1) {
        label->setMaxLines(maxLines);
        label->setOverflow(AppText::Overflow::Ellipsis);
    }
    return label;
}
