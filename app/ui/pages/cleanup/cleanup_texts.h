#pragma once

#include <optional>

#include "domain/cleanup/cleanup_run.h"
#include "ui/components/composed_text.h"

// The wording of the cleanup confirmation and of its result, shared by every
// place that confirms and runs a cleanup.
namespace cleanup_texts {

// "1 объект", "5 объектов": one counted sentence, Russian with its own word for one.
ComposedText& addObjectCount(ComposedText& text, qint64 count);

// The notice above the confirmation list: where the items go.
ComposedText confirmationNotice(const CleanupConfirmation& confirmation, bool deletePermanently);
// "N объектов · size · K проверенных категорий".
ComposedText confirmationSummary(const CleanupConfirmation& confirmation);
QString confirmButtonLabel(bool deletePermanently, bool systemCleanup);

// "2 из 5 категорий": how many of a running cleanup's categories are done.
SentenceTemplate categoriesDone(int done, int total);

// What a running cleanup is doing now, above its counts.
ComposedText progressLabel(const CleanupProgress& progress);

QString resultTitle(const CleanupExecutionResult& result);
ComposedText resultMainLine(const CleanupExecutionResult& result, bool deletePermanently, bool systemCleanup);
// Only when something was skipped or failed.
std::optional<ComposedText> resultProblemLine(const CleanupExecutionResult& result);
ComposedText resultFootnote(const std::optional<TrashCleanupResult>& trash, bool deletePermanently,
                            bool systemCleanup);

}  // namespace cleanup_texts
