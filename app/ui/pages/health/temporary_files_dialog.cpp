/*
 * Lists the files a cleanup preview found as one collapsible card per category. The constructor
 * groups the preview's items, opens the first category and builds the fixed frame around a
 * scrolling list. After that the groups stay as they are and only the set of expanded categories
 * changes: a tap on a card goes to toggle, which updates the set and has renderGroups rebuild the
 * whole list from it. Nothing is deleted here; the filled button closes the dialog and hands over
 * to the callback it was given.
 */
#include "ui/pages/health/temporary_files_dialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "domain/health/overview_readings.h"
#include "l10n/app_locale_scope.h"
#include "l10n/format_bytes.h"
#include "ui/components/accent_colours.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/box_layouts.h"
#include "ui/components/brand_logo.h"
#include "ui/components/divider.h"
#include "ui/components/material_icon_view.h"
#include "ui/components/material_icons.h"
#include "ui/components/notice_box.h"
#include "ui/components/translation_binding.h"
#include "ui/components/transparent_scroll.h"
#include "ui/components/z_card.h"

namespace {

// Both the upper limit and the starting width, so the dialog opens at its widest and can only be
// narrowed.
constexpr int kMaxWidth = 760;

// A label of COUNT items taking BYTES: TEXT, or SINGULAR for one item, with
// "{count}" and "{size}" filled in the shown language.
AppText* countAndSizeLabel(const QString& text, const QString& singular, qsizetype count, qint64 bytes,
                           const TextStyle& style) {
    SentenceTemplate sentence = SentenceTemplate::counted(text, singular, count);
    sentence.sizeBytes = bytes;
    sentence.sizeStyle = ByteStyle::Overview;
    // Made without a parent; the layout it is added to gives it one.
    return new AppText(ComposedText(sentence), style);
}

// Sums the items listed in the group. The headline uses the preview's own totalBytes instead, so
// nothing here makes the group sizes add up to it.
qint64 groupBytes(const TemporaryFilesGroup& group) {
    qint64 total = 0;
    for (const DryRunItem& item : group.items) total += item.sizeBytes;
    return total;
}

QWidget* itemRow(const DryRunItem& item) {
    auto* row = new QWidget();
    auto* layout = rowLayout(row, 10, {0, 2, 0, 2});
    auto* icon = new MaterialIconView(QStringLiteral("insert_drive_file"), 16, row);
    icon->setOpacity(0.6);
    layout->addWidget(icon);
    // A path is never a translation key: pieces of folder names would change.
    auto* path = new AppText(item.path, muted(12), row);
    path->setObjectName(QStringLiteral("temporaryItemPath"));
    path->setTranslate(false);
    path->setSingleLine();
    // The path takes the spare width, which pushes the sizes to the right edge of the rows.
    layout->addWidget(path, 1);
    auto* size = new AppText(ComposedText::size(item.sizeBytes, ByteStyle::Answer), muted(12), row);
    size->setSingleLine();
    layout->addWidget(size);
    return row;
}

}  // namespace

// Looks each item's category up among the groups made so far, so both the groups and the items
// inside them keep the input order. Categories A, B, A give A with the first and third item, then
// B with the second. An empty input gives no groups.
QList<TemporaryFilesGroup> temporaryFilesGroups(const QList<DryRunItem>& items) {
    QList<TemporaryFilesGroup> groups;
    for (const DryRunItem& item : items) {
        // The search is repeated for each item because an append may move the groups in memory,
        // which would leave an iterator kept from an earlier round dangling.
        const auto found = std::find_if(
            groups.begin(), groups.end(),
            [&item](const TemporaryFilesGroup& group) { return group.category == item.category; });
        if (found == groups.end()) {
            groups.append({item.category, {item}});
        } else {
            found->items.append(item);
        }
    }
    return groups;
}

// OPENCLEANUP must hold something callable, as calling an empty std::function throws. PREVIEW is
// needed during construction alone; the grouped items are kept as a copy.
TemporaryFilesDialog::TemporaryFilesDialog(const DryRunResult& preview, std::function<void()> openCleanup,
                                           QWidget* parent)
    : QDialog(parent), groups_(temporaryFilesGroups(preview.items)) {
    setObjectName(QStringLiteral("temporaryFilesDialog"));
    // The list must not be empty when first() is called, hence the check.
    if (!groups_.isEmpty()) expanded_.insert(groups_.first().category);
    setMaximumWidth(kMaxWidth);
    resize(kMaxWidth, 620);
    auto* column = columnLayout(this, 12, {22, 20, 22, 18});

    auto* header = rowLayout(nullptr, 14);
    header->addWidget(new ApplicationIcon(58, this));
    header->addWidget(new AppText(QStringLiteral("Временные файлы"), semibold(20), this), 1);
    auto* close = new QToolButton(this);
    close->setAutoRaise(true);
    close->setIconSize(QSize(20, 20));
    bindTranslation(close, [close] {
        close->setToolTip(AppLocaleScope::translate(close, QStringLiteral("Закрыть")));
        // The icon is drawn in the theme's text colour, so it is made inside the binding along
        // with the tooltip and picks up the theme current at each run.
        close->setIcon(MaterialIcons::icon(QStringLiteral("close"), AppTheme::of(close).text, 20));
    });
    connect(close, &QAbstractButton::clicked, this, &QDialog::reject);
    header->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(header);

    auto* found = countAndSizeLabel(QStringLiteral("Найдено {count} безопасных элементов на {size}."),
                                    QStringLiteral("Найден {count} безопасный элемент на {size}."),
                                    preview.items.size(), preview.totalBytes, TextStyle{});
    found->setObjectName(QStringLiteral("temporaryFilesFound"));
    column->addWidget(found);
    column->addWidget(new AppText(
        QStringLiteral("Это временные данные системы и программ — пароли и личные файлы не затрагиваются."),
        muted(12), this));

    auto* list = new QWidget();
    // Has to be set before renderGroups, which clears and fills this layout.
    groupList_ = columnLayout(list, 8);
    // The list takes the spare height, so the headline above and the buttons below stay in view
    // while the cards scroll.
    column->addWidget(transparentScroll(list, this), 1);
    renderGroups();

    // The cards cover just the items the preview carries, so a shortened preview has to say so.
    if (preview.truncated) {
        auto* text = new AppText(
            QStringLiteral("Показана часть результатов. Полный список доступен в разделе очистки."),
            muted(12));
        auto* notice = new NoticeBox(QStringLiteral("info"), accent::blue, text, this);
        notice->setObjectName(QStringLiteral("temporaryFilesTruncated"));
        column->addWidget(notice);
    }

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* closeButton = new QPushButton(this);
    closeButton->setFlat(true);
    bindTranslation(closeButton, [closeButton] {
        closeButton->setText(AppLocaleScope::translate(closeButton, QStringLiteral("Закрыть")));
    });
    connect(closeButton, &QAbstractButton::clicked, this, &QDialog::reject);
    buttons->addWidget(closeButton);
    auto* open = new ActionButton(ActionButton::Kind::Filled, QStringLiteral("arrow_forward"),
                                  QStringLiteral("Открыть очистку"), this);
    open->setObjectName(QStringLiteral("openCleanupButton"));
    // accept() comes first, so the dialog is already hidden and its result set when the action
    // runs. The handler owns the callback, moved out of the by-value parameter.
    connect(open, &QAbstractButton::clicked, this, [this, openCleanup = std::move(openCleanup)] {
        accept();
        openCleanup();
    });
    buttons->addWidget(open);
    column->addLayout(buttons);
}

// Several categories can be open at once, since the others are left alone.
void TemporaryFilesDialog::toggle(const QString& category) {
    // remove() reports whether the category was in the set: an open one is closed by the call
    // itself, and a closed one falls through to the insert.
    if (!expanded_.remove(category)) expanded_.insert(category);
    renderGroups();
}

// Rebuilds the list from groups_ and expanded_, so it can be called at any time after groupList_
// exists.
void TemporaryFilesDialog::renderGroups() {
    // takeAt hands over the layout item, which must be deleted here, and returns null once the
    // layout is empty. The closing stretch is taken out this way too; it has no widget.
    while (QLayoutItem* item = groupList_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // A tap reaches this code from inside the tapped card's own action, so deleting the
            // card at once would destroy the object still running. It is hidden now, so old and
            // new cards don't show together, and deleted later from the event loop.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    if (groups_.isEmpty()) {
        auto* none = new AppText(QStringLiteral("Временные файлы не найдены"), muted(13));
        none->setAlignment(Qt::AlignCenter);
        groupList_->addWidget(none);
    }
    for (const TemporaryFilesGroup& group : groups_) {
        const bool expanded = isExpanded(group.category);
        auto* content = new QWidget();
        auto* column = columnLayout(content, 8);
        auto* head = rowLayout(nullptr, 12);
        auto* folder = new MaterialIconView(QStringLiteral("folder"), 22, content);
        folder->setColour(accent::blue);
        head->addWidget(folder);
        auto* texts = columnLayout(nullptr, 2);
        auto* name = new AppText(group.category, semibold(13), content);
        name->setSingleLine();
        texts->addWidget(name);
        auto* count = countAndSizeLabel(QStringLiteral("{count} элементов · {size}"),
                                        QStringLiteral("{count} элемент · {size}"), group.items.size(),
                                        groupBytes(group), muted(12));
        count->setObjectName(QStringLiteral("temporaryFilesGroupCount"));
        texts->addWidget(count);
        head->addLayout(texts, 1);
        auto* arrow = new MaterialIconView(
            expanded ? QStringLiteral("keyboard_arrow_up") : QStringLiteral("keyboard_arrow_down"), 22,
            content);
        arrow->setOpacity(0.7);
        head->addWidget(arrow);
        column->addLayout(head);
        if (expanded) {
            column->addWidget(new Divider());
            // The type is spelled out because kShownItems is an int and size() a qsizetype, and
            // std::min needs both to be the same.
            for (qsizetype index = 0; index < std::min<qsizetype>(kShownItems, group.items.size()); ++index) {
                column->addWidget(itemRow(group.items.at(index)));
            }
            // A group of 8 shows five rows and a line for the other 3; a group of exactly five
            // shows no such line.
            if (group.items.size() > kShownItems) {
                column->addWidget(new Divider());
                auto* more = new AppText(
                    ComposedText(SentenceTemplate::counted(QStringLiteral("И ещё {count} элементов"),
                                                           QStringLiteral("И ещё {count} элемент"),
                                                           group.items.size() - kShownItems)),
                    muted(12));
                more->setObjectName(QStringLiteral("temporaryFilesMore"));
                column->addWidget(more);
            }
        }
        auto* card = new ZCard(content);
        card->setObjectName(QStringLiteral("temporaryFilesGroup"));
        card->setHighlighted(expanded);
        // Keeps its own copy of the category, since the action runs long after this loop has
        // ended.
        card->setTapAction([this, category = group.category] { toggle(category); });
        groupList_->addWidget(card);
    }
    // Keeps the cards at the top when they don't fill the view; the next rebuild removes it and
    // adds a new one.
    groupList_->addStretch(1);
}
