#pragma once

#include <QMargins>

class QHBoxLayout;
class QVBoxLayout;
class QWidget;

// A column or a row laid out on OWNER (a nested layout when OWNER is null),
// SPACING apart, inside MARGINS (none unless given).
QVBoxLayout* columnLayout(QWidget* owner, int spacing, const QMargins& margins = {});
QHBoxLayout* rowLayout(QWidget* owner, int spacing, const QMargins& margins = {});
