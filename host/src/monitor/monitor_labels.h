#pragma once

#include <QMap>
#include <QString>

// The host's texts by label key, as the application last pushed them in the
// selected language.
using MonitorStrings = QMap<QString, QString>;

// The pushed text of KEY, or the host's built-in Russian text while the
// application has pushed none for it. A pushed map never stores a default.
QString monitorLabel(const MonitorStrings& strings, const QString& key);
QString monitorLabel(const MonitorStrings& strings, const char* key);

// Every key the host reads, with its built-in text.
const MonitorStrings& builtInMonitorLabels();
