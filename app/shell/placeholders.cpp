#include "shell/placeholders.h"

#include "shell/page_table.h"

PagePlaceholder::PagePlaceholder(Page page, QWidget* parent)
    : EmptyState(ShellPages::icon(page), ShellPages::title(page), QString(), parent), page_(page) {}
