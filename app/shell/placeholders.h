#pragma once

#include <QString>

#include "shell/page_table.h"
#include "ui/components/empty_state.h"

// Stand-ins for the pages that are not built yet: each shows its
// icon and title and nothing else. Each is replaced where it is constructed
// (shell_pages.cpp) when its real view arrives.

class PagePlaceholder : public EmptyState {
    Q_OBJECT

  public:
    explicit PagePlaceholder(Page page, QWidget* parent = nullptr);

    Page page() const { return page_; }

  private:
    Page page_;
};
