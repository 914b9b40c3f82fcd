#pragma once

#include <QStringList>

// A start with --background-monitor or --monitor (each compared with every
// argument as a whole): the main window stays hidden. The host reads no other
// switch; the rest are the application's.
bool isBackgroundStart(const QStringList& arguments);
