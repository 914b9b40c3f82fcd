#pragma once

class QWidget;

// Qt cannot draw a widget through a graphics effect while that widget is itself
// drawn through another one (the inner effect's painter clashes with the outer's
// and the program crashes). Whether WIDGET may be given an effect now: no
// ancestor and no descendant of it carries one.
bool mayCarryGraphicsEffect(const QWidget* widget);
