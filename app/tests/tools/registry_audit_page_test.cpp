/*
 * Checks the registry audit page and its service where the audit is unsupported. The page goes
 * from loading to an empty result with repair disabled, and a second scan must leave its widgets
 * in place. The service is asked for a repair directly and must answer with a coded error.
 */
#include "ui/pages/tools/registry_audit_page.h"

#include <gtest/gtest.h>

#include "bridge/coded_error.h"
#include "event_loop_wait.h"
#include "platform/blocking_wait.h"
#include "qt_printers.h"
#include "scripted_prompts.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"

namespace {

TEST(RegistryAuditPageTest, AuditEndsEmptyWithRepairDisabled) {
    const RegistryAuditService service;
    ScriptedPrompts prompts;
    RegistryAuditPage page(service, prompts);
    page.resize(1000, 700);
    page.show();
    // The page counts as loading before start() is called, which keeps the rescan button disabled
    // until the first audit has ended.
    EXPECT_TRUE(page.loading());
    EXPECT_FALSE(page.findChild<ActionButton*>("rescanButton")->isEnabled());
    page.start();
    ASSERT_TRUE(runEventLoopUntil([&page] { return !page.loading(); }));

    EXPECT_EQ(page.issueCount(), 0);
    EXPECT_EQ(page.findChild<AppText*>("auditCount")->text(), QString("0"));
    EXPECT_EQ(
        page.findChild<AppText*>("auditEmpty")->text(),
        QString(
            "Повреждённых записей удаления не найдено.\nKalvor не помечает произвольные ключи как «мусор»."));
    const auto* repair = page.findChild<ActionButton*>("repairButton");
    EXPECT_FALSE(repair->isEnabled());
    EXPECT_EQ(repair->sourceText(), QString("Исправить выбранные (0)"));
    EXPECT_TRUE(page.findChild<ActionButton*>("rescanButton")->isEnabled());

    // A new audit updates the same widgets.
    const QList<QWidget*> widgets = page.findChildren<QWidget*>();
    blockingWait(page.scan());
    EXPECT_EQ(page.issueCount(), 0);
    EXPECT_FALSE(page.errorText().has_value());
    // The lists compare pointers, so a page that deleted and rebuilt its widgets would fail here
    // even if it looked the same.
    EXPECT_EQ(page.findChildren<QWidget*>(), widgets);
}

TEST(RegistryAuditServiceTest, RepairIsRefusedWithoutAnyProcess) {
    const RegistryAuditService service;
    try {
        blockingWait(service.repairAll());
        // Reached only when repairAll() throws nothing; without this line a repair that went
        // through would pass unnoticed.
        ADD_FAILURE() << "a repair ran";
    } catch (const CodedError& error) {
        EXPECT_EQ(error.code(), QString("registry_audit_unsupported"));
        EXPECT_EQ(error.message(), QString("Безопасный аудит записей удаления доступен только в Windows."));
    }
}

}  // namespace
