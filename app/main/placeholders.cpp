/*
 * Looks up the icon and title by index and passes them to EmptyState with an empty third text.
 */
#include "main/placeholders.h"

#include "main/page_table.h"

PagePlaceholder::PagePlaceholder(int pageIndex, QWidget* parent)
    : EmptyState(ShellPages::icon(pageIndex), ShellPages::title(pageIndex), QString(), parent),
      pageIndex_(pageIndex) {}
