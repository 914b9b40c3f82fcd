/*
 * Draws the table of sites from the BrowserSession's state and sends the user's choices back to
 * it. render() is the one path from state to screen: it takes the sorted rows, writes the count,
 * picks the rows or the empty page, creates missing row widgets and refills the shown ones. Sort
 * choices and exclusion toggles go straight into the session, while a cleanup is only signalled to
 * the owner. The view does not listen to the session itself, so the owner has to call render()
 * after each change, and the table stays blank until the first call.
 */
#include "ui/pages/browsers/browser_domain_view.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QMenu>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "domain/browsers/browser_session.h"
#include "l10n/app_locale_scope.h"
#include "l10n/format_bytes.h"
#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/box_layouts.h"
#include "ui/components/composed_text.h"
#include "ui/components/empty_state.h"
#include "ui/components/material_icons.h"
#include "ui/components/reused_rows.h"
#include "ui/components/table_header.h"
#include "ui/components/translation_binding.h"
#include "ui/components/transparent_scroll.h"
#include "ui/components/z_card.h"

namespace {

// The values are page indexes of body_ and must follow the order in which the constructor adds its
// pages.
enum DomainBodyPage { DomainRowsPage, DomainEmptyPage };

// The key goes to the session's setSortKey; the label is the source text, translated only when it
// is shown.
struct DomainSortChoice {
    QString key;
    QString label;
};

const QList<DomainSortChoice>& domainSortChoices() {
    static const QList<DomainSortChoice> choices{{QStringLiteral("size"), QStringLiteral("По размеру")},
                                                 {QStringLiteral("date"), QStringLiteral("По дате")},
                                                 {QStringLiteral("domain"), QStringLiteral("По домену")}};
    return choices;
}

// The header and the rows share this list. BrowserSiteRow picks its cells by position, 0 to 5, so
// a column added or moved here needs the same change in its constructor.
const QList<TableCellSpec>& domainColumns() {
    static const QList<TableCellSpec> columns{
        {QStringLiteral("Сайт"), 3},         {QStringLiteral("Браузер · профиль"), 2},
        {QStringLiteral("Тип"), 2},          {QStringLiteral("Размер"), 1, 74, Qt::AlignRight},
        {QStringLiteral("Изменён"), 1, 100}, {QStringLiteral("Действие"), 1, 76, Qt::AlignRight},
    };
    return columns;
}

// Shows ICON and TOOLTIP on BUTTON, again on every change of language or theme.
void showIconAction(QToolButton* button, const QString& icon, const QString& tooltip) {
    // The untranslated tooltip is kept, not the translated one, because the next language change
    // has to translate from the source text again.
    button->setProperty("actionIcon", icon);
    button->setProperty("actionTip", tooltip);
    button->setToolTip(AppLocaleScope::translate(button, tooltip));
    button->setIcon(MaterialIcons::icon(icon, AppTheme::of(button).text, 18));
}

QToolButton* domainIconButton(const QString& icon, const QString& tooltip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIconSize(QSize(18, 18));
    showIconAction(button, icon, tooltip);
    // The callback reads the properties instead of capturing the arguments. The toggle button
    // changes its icon and tooltip later, and captured values would bring back the first ones on a
    // language or theme change.
    bindTranslation(button, [button] {
        showIconAction(button, button->property("actionIcon").toString(),
                       button->property("actionTip").toString());
    });
    return button;
}

// TRANSLATE is off for cells with data such as domains and profile names, which must appear as
// they are, and on where fixed phrases such as "Нет данных" can occur.
AppText* domainCell(bool translate, QWidget* parent) {
    auto* cell = new AppText(QString(), TextStyle{.fontSize = 12}, parent);
    cell->setTranslate(translate);
    cell->setSingleLine();
    return cell;
}

}  // namespace

// One row of the table, filled again in place for whatever row it shows.
class BrowserSiteRow : public QWidget {
  public:
    // Builds the cells empty; showRow() has to fill them before the row means anything.
    explicit BrowserSiteRow(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("siteRow"));
        setFixedHeight(40);
        auto* line = rowLayout(this, TableHeader::kCellSpacing,
                               {TableHeader::kHorizontalPadding, 0, TableHeader::kHorizontalPadding, 0});
        const QList<TableCellSpec>& columns = domainColumns();
        domain_ = domainCell(false, this);
        domain_->setObjectName(QStringLiteral("siteDomain"));
        columns.at(0).addCell(line, domain_);
        owner_ = domainCell(false, this);
        columns.at(1).addCell(line, owner_);
        type_ = domainCell(true, this);
        columns.at(2).addCell(line, type_);
        size_ = domainCell(false, this);
        size_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        columns.at(3).addCell(line, size_);
        lastUsed_ = domainCell(true, this);
        columns.at(4).addCell(line, lastUsed_);
        // Both buttons share the last column, so they get a holder of their own; the stretch in
        // front pushes them to the right edge, under the right-aligned heading.
        auto* actions = new QWidget(this);
        auto* actionRow = rowLayout(actions, 2);
        actionRow->addStretch(1);
        toggle_ = domainIconButton(QStringLiteral("shield"), QStringLiteral("Исключить из списка"), actions);
        toggle_->setObjectName(QStringLiteral("toggleButton"));
        actionRow->addWidget(toggle_);
        clean_ = domainIconButton(QStringLiteral("delete_outline"), QStringLiteral("Очистить"), actions);
        clean_->setObjectName(QStringLiteral("cleanButton"));
        actionRow->addWidget(clean_);
        columns.at(5).addCell(line, actions);
    }

    QToolButton* toggle() const { return toggle_; }
    QToolButton* clean() const { return clean_; }
    // The item shown at the moment. Click handlers ask for it when the click comes, since the same
    // widget stands for different sites over time.
    const BrowserDomainItem& row() const { return row_; }

    // Every cell is set on each call, because the widget may have shown another site before.
    void showRow(const BrowserDomainItem& row, bool excluded, bool busy) {
        row_ = row;
        domain_->setText(row.domain);
        // Only the domain is dimmed for an excluded site; the other cells keep their look.
        domain_->setTextStyle(TextStyle{.fontSize = 12, .opacity = excluded ? 0.45 : 1.0});
        owner_->setText(row.browser + QStringLiteral(" · ") + row.profile);
        type_->setText(row.dataType);
        size_->setText(ComposedText::size(row.sizeBytes));
        lastUsed_->setText(BrowserDomainView::lastUsedText(row.lastUsedAtMs));
        if (excluded) {
            // The tooltip names what a click will do, not the current state: an excluded site
            // offers to be counted again.
            showIconAction(toggle_, QStringLiteral("remove_circle_outline"),
                           QStringLiteral("Учитывать в списке"));
        } else {
            showIconAction(toggle_, QStringLiteral("shield"), QStringLiteral("Исключить из списка"));
        }
        // While the session is busy both buttons are off. Otherwise an excluded site can still be
        // toggled but not cleaned, so it has to be included again first.
        toggle_->setEnabled(!busy);
        clean_->setEnabled(!busy && !excluded);
        // A row hidden while the list was shorter comes back into use here.
        setVisible(true);
    }

  private:
    BrowserDomainItem row_;
    AppText* domain_;
    AppText* owner_;
    AppText* type_;
    AppText* size_;
    AppText* lastUsed_;
    QToolButton* toggle_;
    QToolButton* clean_;
};

// The session is kept by reference and must outlive the view.
BrowserDomainView::BrowserDomainView(BrowserSession& session, QWidget* parent)
    : QWidget(parent), session_(session) {
    setObjectName(QStringLiteral("browserDomainView"));
    auto* content = new QWidget();
    auto* column = columnLayout(content, 10);
    auto* note = new AppText(QStringLiteral("Только read-only метаданные origin-каталогов. Пароли, cookie и "
                                            "автозаполнение не читаются и не удаляются."),
                             muted(11), content);
    column->addWidget(note);
    column->addWidget(new TableHeader(domainColumns(), nullptr, content));
    body_ = new QStackedWidget(content);
    auto* rowsHolder = new QWidget();
    rows_ = columnLayout(rowsHolder, 0);
    // The stretch stays last and holds a short list at the top; render() inserts the rows in front
    // of it.
    rows_->addStretch(1);
    body_->addWidget(transparentScroll(rowsHolder));
    body_->addWidget(new EmptyState(QStringLiteral("public_off"),
                                    QStringLiteral("Данные по сайтам не найдены"),
                                    QStringLiteral("Браузеры не открыты, либо сайты не хранят локальные "
                                                   "origin-каталоги.")));
    column->addWidget(body_, 1);

    auto* card = new ZCard(content, this);
    card->setTitle(QStringLiteral("Данные по сайтам"));
    card->setIcon(QStringLiteral("public"));
    // buildTrailing() also creates count_, which render() writes to, so it has to run before the
    // first render().
    card->setTrailing(buildTrailing());
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);
}

QWidget* BrowserDomainView::buildTrailing() {
    auto* trailing = new QWidget();
    auto* header = rowLayout(trailing, 6);
    sortButton_ = domainIconButton(QStringLiteral("sort"), QStringLiteral("Сортировка"), trailing);
    sortButton_->setObjectName(QStringLiteral("sortButton"));
    // A click opens the menu at once; the button has no action of its own.
    sortButton_->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(sortButton_);
    for (const DomainSortChoice& choice : domainSortChoices()) {
        QAction* action = menu->addAction(choice.label);
        // The key lets the translation callback below find the label again, whatever language the
        // action's text is in by then.
        action->setData(choice.key);
        connect(action, &QAction::triggered, this, [this, key = choice.key] { session_.setSortKey(key); });
    }
    // Works beside the binding domainIconButton() made for the tooltip. The action with the data
    // "date", for example, gets the translation of "По дате". The menu is a child of the button,
    // so the captured pointer is valid as long as the button lives.
    bindTranslation(sortButton_, [menu] {
        for (QAction* action : menu->actions()) {
            for (const DomainSortChoice& choice : domainSortChoices()) {
                if (choice.key == action->data().toString())
                    action->setText(AppLocaleScope::translate(menu, choice.label));
            }
        }
    });
    sortButton_->setMenu(menu);
    header->addWidget(sortButton_);
    count_ = new AppText(QString(), muted(11), trailing);
    // render() sets a finished sentence, so the label must not translate it once more.
    count_->setTranslate(false);
    count_->setObjectName(QStringLiteral("siteCount"));
    header->addWidget(count_);
    return trailing;
}

// Only a missing value counts as no data; a stored 0 is a time and shows the day of the epoch.
ComposedText BrowserDomainView::lastUsedText(const std::optional<qint64>& lastUsedAtMs) {
    if (!lastUsedAtMs) return ComposedText(QStringLiteral("Нет данных"));
    return ComposedText().addDate(QDateTime::fromMSecsSinceEpoch(*lastUsedAtMs));
}

void BrowserDomainView::render() {
    const BrowserPageState& state = session_.state();
    const QList<BrowserDomainItem> rows = state.sortedDomainRows();
    // The sentence form is chosen by the real number of rows. For a cut list only the value put in
    // for {count} is replaced, so 300 rows read "300+" within the same sentence.
    SentenceTemplate count = SentenceTemplate::counted(QStringLiteral("{count} объектов"),
                                                       QStringLiteral("{count} объект"), rows.size());
    // A cut list has more rows than it shows: "300+ объектов".
    if (state.inventory && state.inventory->truncated)
        count = {count.text, {{QStringLiteral("{count}"), QString::number(rows.size()) + u'+'}}, {}};
    count_->setText(ComposedText(count).shownIn(count_));
    body_->setCurrentIndex(rows.isEmpty() ? DomainEmptyPage : DomainRowsPage);
    // The callback runs only for rows that do not exist yet: growing from 5 to 8 sites creates
    // those at index 5, 6 and 7. Inserting at the same index keeps the layout in step with
    // rowWidgets_.
    reuseRows(rowWidgets_, rows.size(), [this](int index) {
        auto* row = new BrowserSiteRow(rows_->parentWidget());
        // Connected once per widget, not per site; row->row() gives the site shown at the time of
        // the click.
        connect(row->toggle(), &QToolButton::clicked, this,
                [this, row] { session_.toggleSiteExclusion(row->row()); });
        // The signal carries a reference to the row's own copy, which the next showRow()
        // overwrites; a receiver that goes on after a render needs a copy of its own.
        connect(row->clean(), &QToolButton::clicked, this, [this, row] { emit cleanRequested(row->row()); });
        rows_->insertWidget(index, row);
        return row;
    });
    // Runs over the shown sites only, as rowWidgets_ can be longer than the list after it has
    // shrunk.
    for (qsizetype index = 0; index < rows.size(); ++index) {
        const BrowserDomainItem& shown = rows.at(index);
        rowWidgets_.at(index)->showRow(shown, state.excludedSiteKeys.contains(shown.exclusionKey()),
                                       state.busy);
    }
}
