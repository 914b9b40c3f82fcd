#include "ui/pages/browsers/browser_domain_view.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "bridge/bridge_clients.h"
#include "bridge/coded_error.h"
#include "domain/settings/exclusion_service.h"
#include "l10n/app_locale_scope.h"
#include "l10n/format_bytes.h"
#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/composed_text.h"
#include "ui/components/empty_state.h"
#include "ui/components/material_icons.h"
#include "ui/components/message_bar.h"
#include "ui/components/prompt_presenter.h"
#include "ui/components/table_header.h"
#include "ui/components/translation_binding.h"
#include "ui/components/transparent_scroll.h"
#include "ui/components/z_card.h"
#include "ui/pages/browsers/browser_page.h"
#include "ui/pages/browsers/browser_prompts.h"

namespace {

enum DomainBodyPage { DomainRowsPage, DomainEmptyPage };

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

const QList<TableCellSpec>& domainColumns() {
    static const QList<TableCellSpec> columns{
        {QStringLiteral("Сайт"), 3},        {QStringLiteral("Браузер · профиль"), 2},
        {QStringLiteral("Тип"), 2},         {QStringLiteral("Размер"), 1, 74, Qt::AlignRight},
        {QStringLiteral("Изменён"), 1, 84}, {QStringLiteral("Действие"), 1, 76, Qt::AlignRight},
    };
    return columns;
}

QToolButton* domainIconButton(const QString& icon, const QString& tooltip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIconSize(QSize(18, 18));
    bindTranslation(button, [button, icon, tooltip] {
        button->setToolTip(AppLocaleScope::translate(button, tooltip));
        button->setIcon(MaterialIcons::icon(icon, AppTheme::of(button).text, 18));
    });
    return button;
}

AppText* domainCell(const QString& text, bool translate, QWidget* parent) {
    TextStyle style;
    style.fontSize = 12;
    auto* cell = new AppText(text, style, parent);
    cell->setTranslate(translate);
    cell->setSingleLine();
    return cell;
}

}  // namespace

BrowserDomainView::BrowserDomainView(BrowserPage& page, QWidget* parent) : QWidget(parent), page_(page) {
    setObjectName(QStringLiteral("browserDomainView"));
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* note = new AppText(QStringLiteral("Только read-only метаданные origin-каталогов. Пароли, cookie и "
                                            "автозаполнение не читаются и не удаляются."),
                             muted(11), content);
    column->addWidget(note);
    column->addWidget(new TableHeader(domainColumns(), nullptr, content));
    body_ = new QStackedWidget(content);
    rowsHolder_ = new QWidget();
    rows_ = new QVBoxLayout(rowsHolder_);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);
    rows_->addStretch(1);
    body_->addWidget(transparentScroll(rowsHolder_));
    body_->addWidget(new EmptyState(QStringLiteral("public_off"),
                                    QStringLiteral("Данные по сайтам не найдены"),
                                    QStringLiteral("Браузеры не открыты, либо сайты не хранят локальные "
                                                   "origin-каталоги.")));
    column->addWidget(body_, 1);

    auto* trailing = new QWidget();
    auto* header = new QHBoxLayout(trailing);
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(6);
    sortButton_ = domainIconButton(QStringLiteral("sort"), QStringLiteral("Сортировка"), trailing);
    sortButton_->setObjectName(QStringLiteral("sortButton"));
    sortButton_->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(sortButton_);
    for (const DomainSortChoice& choice : domainSortChoices()) {
        QAction* action = menu->addAction(choice.label);
        action->setData(choice.key);
        connect(action, &QAction::triggered, this, [this, key = choice.key] { page_.setSortKey(key); });
    }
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
    count_->setTranslate(false);
    count_->setObjectName(QStringLiteral("siteCount"));
    header->addWidget(count_);

    auto* card = new ZCard(content, this);
    card->setTitle(QStringLiteral("Данные по сайтам"));
    card->setIcon(QStringLiteral("public"));
    card->setTrailing(trailing);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);
}

QString BrowserDomainView::lastUsedText(const std::optional<qint64>& lastUsedAtMs) {
    if (!lastUsedAtMs) return QStringLiteral("Нет данных");
    const QDate date = QDateTime::fromMSecsSinceEpoch(*lastUsedAtMs).toLocalTime().date();
    return QStringLiteral("%1.%2.%3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.year());
}

void BrowserDomainView::render() {
    const BrowserPageState& state = page_.state();
    const QList<BrowserDomainItem> rows = state.sortedDomainRows();
    SentenceTemplate count = SentenceTemplate::counted(QStringLiteral("{count} объектов"),
                                                       QStringLiteral("{count} объект"), rows.size());
    // A cut list has more rows than it shows: "300+".
    if (state.inventory && state.inventory->truncated) {
        count.values.first().second += u'+';
        count.singular.clear();
    }
    count_->setText(ComposedText(count).shownIn(count_));
    body_->setCurrentIndex(rows.isEmpty() ? DomainEmptyPage : DomainRowsPage);
    if (!rowsShown_ || rows != shownRows_ || state.excludedSiteKeys != shownExcluded_) {
        rowsShown_ = true;
        shownRows_ = rows;
        shownExcluded_ = state.excludedSiteKeys;
        // Deleted later: a row's own button may be the one whose click led here.
        while (rows_->count() > 1) {
            QLayoutItem* item = rows_->takeAt(0);
            item->widget()->hide();
            item->widget()->setParent(nullptr);
            item->widget()->deleteLater();
            delete item;
        }
        for (int index = 0; index < rows.size(); ++index) {
            const BrowserDomainItem& row = rows.at(index);
            rows_->insertWidget(
                index, buildRow(row, state.excludedSiteKeys.contains(row.exclusionKey()), rowsHolder_));
        }
    }
    for (QToolButton* button : rowsHolder_->findChildren<QToolButton*>(QStringLiteral("toggleButton"))) {
        button->setEnabled(!state.busy);
    }
    for (QToolButton* button : rowsHolder_->findChildren<QToolButton*>(QStringLiteral("cleanButton"))) {
        button->setEnabled(!state.busy && !button->property("excluded").toBool());
    }
}

QWidget* BrowserDomainView::buildRow(const BrowserDomainItem& row, bool excluded, QWidget* parent) {
    auto* widget = new QWidget(parent);
    widget->setObjectName(QStringLiteral("siteRow"));
    widget->setFixedHeight(40);
    auto* line = new QHBoxLayout(widget);
    line->setContentsMargins(TableHeader::kHorizontalPadding, 0, TableHeader::kHorizontalPadding, 0);
    line->setSpacing(TableHeader::kCellSpacing);
    const QList<TableCellSpec>& columns = domainColumns();
    AppText* domain = domainCell(row.domain, false, widget);
    domain->setObjectName(QStringLiteral("siteDomain"));
    if (excluded)
        domain->setTextStyle([] {
            TextStyle faded;
            faded.fontSize = 12;
            faded.opacity = 0.45;
            return faded;
        }());
    columns.at(0).addCell(line, domain);
    columns.at(1).addCell(line, domainCell(row.browser + QStringLiteral(" · ") + row.profile, false, widget));
    columns.at(2).addCell(line, domainCell(row.dataType, true, widget));
    AppText* size = domainCell(QString(), false, widget);
    size->setText(ComposedText::size(row.sizeBytes));
    size->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    columns.at(3).addCell(line, size);
    columns.at(4).addCell(line, domainCell(lastUsedText(row.lastUsedAtMs), true, widget));

    auto* actions = new QWidget(widget);
    auto* actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(2);
    actionRow->addStretch(1);
    QToolButton* toggle =
        excluded ? domainIconButton(QStringLiteral("remove_circle_outline"),
                                    QStringLiteral("Учитывать в списке"), actions)
                 : domainIconButton(QStringLiteral("shield"), QStringLiteral("Исключить из списка"), actions);
    toggle->setObjectName(QStringLiteral("toggleButton"));
    connect(toggle, &QToolButton::clicked, this, [this, row] { toggleExclusion(row); });
    actionRow->addWidget(toggle);
    QToolButton* clean =
        domainIconButton(QStringLiteral("delete_outline"), QStringLiteral("Очистить"), actions);
    clean->setObjectName(QStringLiteral("cleanButton"));
    clean->setProperty("excluded", excluded);
    connect(clean, &QToolButton::clicked, this, [this, row] { cleanDomain(row); });
    actionRow->addWidget(clean);
    columns.at(5).addCell(line, actions);
    return widget;
}

QCoro::Task<> BrowserDomainView::toggleExclusion(BrowserDomainItem row) {
    const QPointer<BrowserPage> page(&page_);
    const QString key = row.exclusionKey();
    const bool excluded = page_.state().excludedSiteKeys.contains(key);
    const bool saved = excluded ? co_await page_.exclusions().removeDomainExclusion(key)
                                : co_await page_.exclusions().addDomainExclusion(key);
    if (!page) co_return;
    if (!saved) {
        MessageBar::show(page, ComposedText(QStringLiteral("Не удалось сохранить исключение домена.")),
                         MessageBar::Kind::Failure);
        co_return;
    }
    page->setSiteExcluded(key, !excluded);
    MessageBar::show(page, ComposedText(excluded ? QStringLiteral("Домен снова учитывается в списке.")
                                                 : QStringLiteral("Домен исключён из списка очистки.")));
}

QCoro::Task<> BrowserDomainView::cleanDomain(BrowserDomainItem row) {
    const QPointer<BrowserPage> page(&page_);
    const PromptRequest confirmation = browser_prompts::domainConfirmation(row, page_.deletesPermanently());
    try {
        const bool confirmed = co_await page_.prompts().ask(page, confirmation);
        if (!confirmed || !isViewShown(page)) co_return;
        co_await cleanConfirmedDomain(row);
    } catch (const std::exception& error) {
        if (!page) co_return;
        page->setBusy(false);
        const auto* coded = dynamic_cast<const CodedError*>(&error);
        MessageBar::show(page, ComposedText(coded ? coded->message() : QString::fromUtf8(error.what())),
                         MessageBar::Kind::Failure);
    }
}

QCoro::Task<> BrowserDomainView::cleanConfirmedDomain(BrowserDomainItem row) {
    const QPointer<BrowserPage> page(&page_);
    const BridgeClients& clients = page_.clients();
    const PromptPresenter& prompts = page_.prompts();
    const bool permanently = page_.deletesPermanently();
    const std::optional<BrowserCloseSession> session = co_await page_.requestBrowserClose();
    if (!session) co_return;
    if (!isViewShown(page)) {
        // Browsers it closed must not stay closed because the page went away.
        co_await session->restoreSilently();
        co_return;
    }
    page->setBusy(true);
    bool restored = false;
    std::optional<QString> refusal;
    std::exception_ptr failure;
    try {
        const std::optional<CleanupPlanResult> plan =
            co_await clients.browsers.buildBrowserDomainCleanupPlan(row);
        if (!page) {
            co_await session->restoreSilently();
            co_return;
        }
        if (!plan || plan->items.isEmpty()) {
            MessageBar::show(page,
                             ComposedText(QStringLiteral("Данные сайта уже отсутствуют или недоступны.")));
        } else if (plan->truncated) {
            MessageBar::show(page,
                             ComposedText(QStringLiteral("План сайта неполный. Повторите анализ позже.")));
        } else {
            const CleanupExecutionResult result =
                co_await clients.browsers.executeBrowserDomainCleanupPlan(*plan, permanently);
            if (!page) {
                co_await session->restoreSilently();
                co_return;
            }
            restored = true;
            co_await session->restoreWithFeedback(page.data());
            const PromptRequest outcome = browser_prompts::domainResult(result);
            if (isViewShown(page)) co_await prompts.ask(page, outcome);
        }
    } catch (const CodedError& error) {
        // A refusal of the bridge (a browser started again, the data changed)
        // is the user's to know; the rescan below shows what is there now.
        refusal = error.message();
    } catch (const std::exception&) {
        failure = std::current_exception();
    }
    if (!restored) {
        if (page) {
            co_await page->restoreBrowsers(*session);
        } else {
            co_await session->restoreSilently();
        }
    }
    if (!page) co_return;
    if (refusal) MessageBar::show(page, ComposedText(*refusal), MessageBar::Kind::Failure);
    page->setBusy(false);
    co_await page->scan(true);
    if (failure) std::rethrow_exception(failure);
}
