/*
 * Checks the ordered list of key and Russian text pairs, and the maps of key to text built from it
 * for one language. The first test pins the list itself; the second uses that list to work out
 * what the English map should hold, so each label is compared without an expectation of its own.
 */
#include "l10n/native_monitor_strings.h"

#include <gtest/gtest.h>

#include <QSet>

#include "l10n/app_locale_scope.h"
#include "qt_printers.h"

namespace {

TEST(NativeMonitorStrings, SixtyEightDistinctLabelsInTheHostsOrder) {
    const auto& labels = nativeMonitorLabels();
    ASSERT_EQ(labels.size(), 68);
    EXPECT_EQ(labels.front(), std::make_pair(QStringLiteral("tray_tooltip"),
                                             QStringLiteral("Kalvor Ravirov — монитор системы")));
    EXPECT_EQ(labels.back(), std::make_pair(QStringLiteral("per_second"), QStringLiteral("/с")));
    QSet<QString> keys;
    for (const auto& [key, text] : labels) {
        EXPECT_LE(key.size(), 64) << key.toStdString();
        EXPECT_FALSE(text.trimmed().isEmpty()) << key.toStdString();
        keys.insert(key);
    }
    // The set drops repeats, so 68 keys from 68 pairs means no two labels share one.
    EXPECT_EQ(keys.size(), 68);
}

TEST(NativeMonitorStrings, RussianAsWrittenAndOtherLanguagesTranslated) {
    const QVariantMap russian = nativeMonitorStringsForLanguage("Русский");
    ASSERT_EQ(russian.size(), 68);
    EXPECT_EQ(russian.value("empty_trash_title"), "Очистить Корзину?");
    EXPECT_EQ(russian.value("available"), "доступно");

    const QVariantMap english = nativeMonitorStringsForLanguage("English");
    ASSERT_EQ(english.size(), 68);
    for (const auto& [key, text] : nativeMonitorLabels()) {
        QString expected = AppLocaleScope::translateForLanguage("English", text);
        // This label alone is lower-cased after translation, as the Russian "доступно" already is.
        if (key == u"available") expected = expected.toLower();
        EXPECT_EQ(english.value(key), expected) << key.toStdString();
    }
    EXPECT_NE(english.value("empty_trash_title"), "Очистить Корзину?");
    EXPECT_EQ(english.value("available"), english.value("available").toString().toLower());
}

}  // namespace
