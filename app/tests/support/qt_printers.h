/*
 * Supplies PrintTo overloads, which GoogleTest finds by argument type when it prints a value.
 */
#pragma once

#include <QByteArray>
#include <QDebug>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <ostream>

// Readable failure messages for the Qt types the tests compare.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

inline void PrintTo(const QByteArray& bytes, std::ostream* out) { *out << '"' << bytes.toStdString() << '"'; }

// The separator carries the inner quotes: a and b print as ["a", "b"].
inline void PrintTo(const QStringList& texts, std::ostream* out) {
    *out << '[' << texts.join(QStringLiteral("\", \"")).prepend('"').append('"').toStdString() << ']';
}

inline void PrintTo(const QVariant& value, std::ostream* out) {
    QString text;
    // The temporary QDebug ends with this statement, so its output is complete before the text is
    // used.
    QDebug(&text) << value;
    *out << text.toStdString();
}
