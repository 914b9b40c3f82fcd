#include "main/placeholders.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "l10n/app_locale_scope.h"
#include "main/page_table.h"
#include "ui/translation_binding.h"

PagePlaceholder::PagePlaceholder(int pageIndex, QWidget* parent)
    : EmptyState(ShellPages::icon(pageIndex), ShellPages::title(pageIndex), QString(), parent),
      pageIndex_(pageIndex) {}

DialogPlaceholder::DialogPlaceholder(const QString& icon, const QString& title, QWidget* parent)
    : QDialog(parent) {
    setModal(true);
    resize(520, 320);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new EmptyState(icon, title, QString(), this), 1);
    auto* close = new QPushButton(this);
    bindTranslation(close,
                    [close] { close->setText(AppLocaleScope::translate(close, QStringLiteral("Закрыть"))); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignRight);
    bindTranslation(this, [this, title] { setWindowTitle(AppLocaleScope::translate(this, title)); });
}
