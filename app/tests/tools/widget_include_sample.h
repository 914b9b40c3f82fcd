// A header the app_core include check must refuse.
#pragma once

#include <QString>
#include <QtWidgets/QWidget>
