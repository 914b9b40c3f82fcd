#pragma once

#include <QHash>
#include <QString>
#include <QtGlobal>

// Which form a Russian noun takes after a count: one (1, 21, 31… but not 11),
// few (2–4, 22–24… but not 12–14) or many (0, 5–20, 25–30, 11–14…).
enum class RussianCount { One, Few, Many };

RussianCount russianCountOf(qint64 count);

// Counted sentences by their form for many, which is their key in the
// translation tables, with their Russian form for a few ("{count} файлов" ->
// "{count} файла"). Only Russian shows these forms, so they are no keys.
const QHash<QString, QString>& russianFewForms();

// The form for a few of the counted sentence whose form for many is MANY;
// MANY itself when its words do not change with the count ("{count} сек.").
QString russianFewForm(const QString& many);
