#pragma once

#include <QString>

#include "ui/empty_state.h"

// Stand-ins for the pages that are not built yet: each shows its
// icon and title and nothing else. Each is replaced where it is constructed
// (shell_pages.cpp) when its real view arrives.

class PagePlaceholder : public EmptyState {
    Q_OBJECT

  public:
    explicit PagePlaceholder(int pageIndex, QWidget* parent = nullptr);

    int pageIndex() const { return pageIndex_; }

  private:
    int pageIndex_;
};
