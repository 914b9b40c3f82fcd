#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>
#include <algorithm>

#include "ui/components/app_text.h"

// What the gallery walks read from a window: the texts its widgets show.

inline bool hasCyrillic(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar letter) { return letter.unicode() >= 0x0400 && letter.unicode() <= 0x04FF; });
}

// The texts a widget shows: its own text, and the rows of a list or tree.
inline QStringList widgetTexts(const QWidget* widget) {
    QStringList texts{widget->isWindow() ? widget->windowTitle() : QString()};
    if (const auto* text = qobject_cast<const AppText*>(widget)) texts << text->displayedText();
    if (const auto* label = qobject_cast<const QLabel*>(widget)) texts << label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) texts << button->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
        texts << edit->text() << edit->placeholderText();
    if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
        for (int index = 0; index < combo->count(); ++index) texts << combo->itemText(index);
    }
    if (const auto* view = qobject_cast<const QAbstractItemView*>(widget); view && view->model()) {
        const QAbstractItemModel* model = view->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            for (int column = 0; column < model->columnCount(); ++column) {
                texts << model->data(model->index(row, column)).toString();
            }
        }
    }
    return texts;
}

// Texts of a window in a language other than Russian that keep Cyrillic
// letters, outside the allowed ones: user data of the scenarios (file, folder,
// backup and profile names).
inline QStringList russianTextsOf(const QWidget* window) {
    static const QStringList kAllowed = {
        QStringLiteral("Отчёт"),            // a file name in the duplicates and large files fixtures
        QStringLiteral("Налоги 2025"),      // a protected folder in the settings fixture
        QStringLiteral("Рабочий ноутбук"),  // profile names in the settings fixture
        QStringLiteral("Перед отпуском"),
        QStringLiteral("Документы-"),  // cache folders in the uninstaller fixture
    };
    QStringList found;
    QList<const QWidget*> widgets{window};
    for (const QWidget* child : window->findChildren<QWidget*>()) widgets << child;
    for (const QWidget* widget : widgets) {
        if (!widget->isVisibleTo(window) && widget != window) continue;
        for (const QString& text : widgetTexts(widget)) {
            if (!hasCyrillic(text)) continue;
            const bool allowed = std::any_of(kAllowed.cbegin(), kAllowed.cend(),
                                             [&text](const QString& part) { return text.contains(part); });
            if (!allowed) found << text;
        }
    }
    found.removeDuplicates();
    return found;
}
