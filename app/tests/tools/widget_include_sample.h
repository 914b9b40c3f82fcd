// A header with widget code: the core include check refuses it, the ui include
// check accepts it.
#pragma once

#include <QString>
#include <QtWidgets/QWidget>
