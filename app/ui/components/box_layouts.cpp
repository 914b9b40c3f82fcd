/*
 * Builds column and row layouts through one template, so that both treat owner, margins and
 * spacing alike.
 */
#include "box_layouts.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

template <typename Layout>
Layout* boxLayout(QWidget* owner, int spacing, const QMargins& margins) {
    // Without an owner the layout has no parent, so the caller must add it to another layout.
    auto* layout = owner ? new Layout(owner) : new Layout();
    layout->setContentsMargins(margins);
    layout->setSpacing(spacing);
    return layout;
}

}  // namespace

QVBoxLayout* columnLayout(QWidget* owner, int spacing, const QMargins& margins) {
    return boxLayout<QVBoxLayout>(owner, spacing, margins);
}

QHBoxLayout* rowLayout(QWidget* owner, int spacing, const QMargins& margins) {
    return boxLayout<QHBoxLayout>(owner, spacing, margins);
}
