#pragma once

#include "domain/smart_cleanup/smart_cleanup_state.h"
#include "ui/components/composed_text.h"

// The texts of the smart cleanup dialog that are joined from the state, in
// Russian pieces with the numbers as values.
namespace smart_cleanup_texts {

// "Выбрано: 3 + Корзина · 1 МБ из 4 МБ проверенных кандидатов"
ComposedText planSummary(const SmartCleanupState& state);
// The banner of the plan view: the summary, the notice or "Нет данных для очистки".
ComposedText banner(const SmartCleanupState& state);
ComposedText failedRules(const SmartCleanupState& state);
// What the run will do with the files, under the deletion switch.
ComposedText explanation(const SmartCleanupState& state);
ComposedText runButton(const SmartCleanupState& state);
ComposedText categorySubtitle(const SmartCleanupState& state, const CleanupPlanResult& plan);
ComposedText itemLine(const CleanupPlanItemResult& item);
// The text of the irreversible-deletion confirmation.
ComposedText confirmation(const SmartCleanupState& state);
// The status line: "Очистка: Временные файлы macOS · страница 3" and the like.
ComposedText status(const SmartCleanupStatus& status);
// "2 из 5 категорий · 1 МБ в Корзину"
ComposedText runningProgress(const SmartCleanupState& state);
// A clean run: no notice, nothing skipped or failed, the Trash step did not fail.
bool isCleanRun(const SmartCleanupState& state);
ComposedText deletedLine(const SmartCleanupState& state);
ComposedText trashedLine(const SmartCleanupState& state);
ComposedText countsLine(const SmartCleanupState& state);
ComposedText emptiedTrashLine(const TrashCleanupResult& result);

}  // namespace smart_cleanup_texts
