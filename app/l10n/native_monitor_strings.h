#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>
#include <utility>

// The labels of the host's monitor panel, menu-bar tooltip and hints: label
// key -> Russian text, in the order the host's table lists them. The host
// carries the same Russian texts as its fallbacks.
const QList<std::pair<QString, QString>>& nativeMonitorLabels();

// Every label translated into LANGUAGE (a language name as the settings store
// it); the label "available" in lower case, as the panel puts it mid-sentence.
QVariantMap nativeMonitorStringsForLanguage(const QString& language);
