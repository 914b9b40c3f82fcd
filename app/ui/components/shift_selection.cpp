/*
 * Asks for the modifiers held at the moment of the call, not those of the last event delivered.
 */
#include "ui/components/shift_selection.h"

#include <QGuiApplication>

bool shiftSelectionPressed() { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier); }
