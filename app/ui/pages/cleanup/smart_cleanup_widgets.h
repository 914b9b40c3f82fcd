#pragma once

#include <QColor>
#include <QString>

#include "ui/components/composed_label.h"
#include "ui/components/composed_text.h"
#include "ui/components/text_style.h"

class AppText;
class QAbstractButton;
class QPushButton;
class QToolButton;
class QWidget;

// The small building blocks the smart cleanup views share.
namespace smart_cleanup_widgets {

inline const QColor kAmber(0xE0, 0x8E, 0x0B);

TextStyle coloured(const QColor& colour, qreal fontSize = 0);
// A plain push button with a translated label.
QPushButton* translatedButton(const QString& text, QWidget* parent);
// A flat icon button with a translated tooltip.
QToolButton* iconButton(const QString& icon, const QString& tooltip, QWidget* parent);

}  // namespace smart_cleanup_widgets
