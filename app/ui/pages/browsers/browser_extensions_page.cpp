/*
 * Lists the extensions found in the browser profiles beside the details of the selected one, with
 * search, rescan and export on top. The page keeps no data of its own: the search text, scans and
 * clicks on rows go to its BrowserExtensionsSession, whose changed signal leads to render(), which
 * redraws everything from the session's state. Exporting is the exception, as it waits for its
 * result and reports it in a message. Nothing is scanned until start() or the scan button is used.
 */
#include "ui/pages/browsers/browser_extensions_page.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "l10n/app_locale_scope.h"
#include "ui/components/accent_colours.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/box_layouts.h"
#include "ui/components/busy_spinner.h"
#include "ui/components/card_body.h"
#include "ui/components/composed_text.h"
#include "ui/components/material_icon_view.h"
#include "ui/components/material_icons.h"
#include "ui/components/message_bar.h"
#include "ui/components/page_toolbar.h"
#include "ui/components/reused_rows.h"
#include "ui/components/session_notices.h"
#include "ui/components/source_badge.h"
#include "ui/components/translation_binding.h"
#include "ui/components/transparent_scroll.h"
#include "ui/components/z_card.h"
#include "ui/pages/browsers/browser_extension_details.h"
#include "ui/pages/browsers/browser_list_row.h"

namespace {

constexpr int kWideLayoutWidth = 940;
constexpr int kExtensionsSpacing = 16;
constexpr int kListWidth = 390;
constexpr int kNarrowListHeight = 430;
constexpr int kNarrowDetailsHeight = 390;
constexpr int kSearchWidth = 280;

// Page indexes of listBody_ and, in the next enum, of detailsBody_; both must follow the order in
// which buildCards() adds the pages.
enum ExtensionListPage { ExtensionsLoadingPage, ExtensionRowsPage, NoExtensionsPage };
enum ExtensionDetailsPage { NoSelectionPage, SelectionPage };

// The id alone does not do, since one extension can be installed in several browsers and each of
// them has its own entry.
bool sameExtension(const BrowserExtension& left, const BrowserExtension& right) {
    return left.extensionId == right.extensionId && left.browser == right.browser;
}

}  // namespace

// One entry of the list: icon, name, browser and version, the verified mark;
// filled again in place for whatever extension it shows.
class ExtensionRow : public BrowserListRow {
  public:
    ExtensionRow(const std::function<void(const BrowserExtension&)>& onClick, QWidget* parent)
        : BrowserListRow({10, 8, 10, 8}, parent) {
        setObjectName(QStringLiteral("extensionRow"));
        // The callback is copied into the row and reads extension_ at the time of the click, so a
        // refilled row reports what it shows now.
        setOnClick([this, onClick] { onClick(extension_); });
        // Position 0 puts the icon in front of what the base class laid out; the mark is added at
        // the end, on the right.
        row()->insertWidget(0, new MaterialIconView(QStringLiteral("extension"), 20, this));
        verified_ = new MaterialIconView(QStringLiteral("verified"), 18, this);
        verified_->setObjectName(QStringLiteral("verifiedMark"));
        verified_->setColour(accent::green);
        row()->addWidget(verified_);
    }

    void showExtension(const BrowserExtension& extension, bool selected) {
        extension_ = extension;
        name()->setText(extensionValue(extension.name));
        // The browser's name stays as it is, while extensionValue() lets a placeholder in place of
        // the version be translated.
        line()->setText(ComposedText()
                            .addValue(extension.browser + QStringLiteral(" · "))
                            .append(extensionValue(extension.version)));
        verified_->setVisible(extension.officialStore);
        showSelected(selected);
    }

  private:
    BrowserExtension extension_;
    MaterialIconView* verified_;
};

BrowserExtensionsPage::BrowserExtensionsPage(const BrowserExtensionService& service, QWidget* parent)
    : QWidget(parent), session_(new BrowserExtensionsSession(service, this)) {
    setObjectName(QStringLiteral("browserExtensionsPage"));
    layout_ = columnLayout(this, kExtensionsSpacing);
    buildToolbar(layout_);
    buildErrorCard(layout_);
    buildCards();
    // Needs both cards, so it comes after buildCards(); their place in the page is settled here.
    new CardBody(this, kWideLayoutWidth, layout_, kExtensionsSpacing,
                 {{listCard_, kListWidth, kNarrowListHeight}, {detailsCard_, 0, kNarrowDetailsHeight}});
    connect(session_, &BrowserExtensionsSession::changed, this, &BrowserExtensionsPage::render);
    showSessionNotices(session_, this);
    // The first drawing of the still unscanned state. It writes to widgets from all the build
    // methods and therefore comes last.
    render();
}

void BrowserExtensionsPage::start() { session_->load(); }

void BrowserExtensionsPage::buildToolbar(QVBoxLayout* layout) {
    search_ = new QLineEdit();
    search_->setObjectName(QStringLiteral("extensionSearch"));
    search_->setFixedWidth(kSearchWidth);
    search_->setClearButtonEnabled(true);
    // Runs again when the language or theme changes, as the icon is painted in a theme colour and
    // the texts are translated by hand.
    bindTranslation(search_, [this] {
        search_->setPlaceholderText(AppLocaleScope::translate(search_, QStringLiteral("Поиск расширений…")));
        const QColor colour = withOpacity(AppTheme::of(search_).text, 0.6);
        // Without this each run would add one more search icon. The loop goes over a copy of the
        // list, so removing during it is allowed.
        for (QAction* action : search_->actions()) search_->removeAction(action);
        search_->addAction(MaterialIcons::icon(QStringLiteral("search"), colour, 18),
                           QLineEdit::LeadingPosition);
        // QLineEdit has no public access to its clear button, so its action is found by the
        // internal name Qt gives it; if it is not found, only the tooltip is missing.
        if (auto* clear = search_->findChild<QAction*>(QStringLiteral("_q_qlineeditclearaction"))) {
            clear->setToolTip(AppLocaleScope::translate(search_, QStringLiteral("Очистить поиск")));
        }
    });
    // Filters with every keystroke; clearing the field sends an empty query.
    connect(search_, &QLineEdit::textChanged, session_, &BrowserExtensionsSession::setQuery);
    scanButton_ = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("refresh"),
                                   QStringLiteral("Сканировать"));
    scanButton_->setObjectName(QStringLiteral("scanButton"));
    connect(scanButton_, &QAbstractButton::clicked, this, [this] { session_->load(); });
    exportButton_ = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("download"),
                                     QStringLiteral("Экспорт списка"));
    exportButton_->setObjectName(QStringLiteral("exportButton"));
    // The task is dropped and the export goes on by itself, which is why exportList() has to check
    // whether the page still exists.
    connect(exportButton_, &QAbstractButton::clicked, this, [this] { exportList(); });
    layout->addWidget(new PageToolbar(new SourceBadge(QStringLiteral("read-only"), true),
                                      {search_, scanButton_, exportButton_}, this));
}

// Fixes the card's place between the toolbar and the cards; render() later only shows or hides it.
void BrowserExtensionsPage::buildErrorCard(QVBoxLayout* layout) {
    auto* errorContent = new QWidget();
    auto* errorLayout = new QVBoxLayout(errorContent);
    errorLayout->setContentsMargins(0, 0, 0, 0);
    errorLabel_ =
        new AppText(QString(), TextStyle{.fontSize = 12, .colour = MessageBar::kFailureColour}, errorContent);
    errorLabel_->setObjectName(QStringLiteral("scanError"));
    errorLayout->addWidget(errorLabel_);
    errorCard_ = new ZCard(errorContent, this);
    errorCard_->setPadding(12);
    layout->addWidget(errorCard_);
}

// Creates both cards without a parent and in no layout; the constructor hands them to CardBody.
void BrowserExtensionsPage::buildCards() {
    auto* listContent = new QWidget();
    auto* listLayout = new QVBoxLayout(listContent);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listBody_ = new QStackedWidget(listContent);
    listBody_->addWidget(centredSpinner(28));
    auto* rowsHolder = new QWidget();
    listRows_ = columnLayout(rowsHolder, 2);
    // Keeps a short list at the top; renderList() inserts its rows before this stretch.
    listRows_->addStretch(1);
    listBody_->addWidget(transparentScroll(rowsHolder));
    auto* empty = new AppText(QStringLiteral("Расширения в профилях не найдены."), muted(12), listBody_);
    empty->setAlignment(Qt::AlignCenter);
    listBody_->addWidget(empty);
    listLayout->addWidget(listBody_, 1);
    listCard_ = new ZCard(listContent);
    listCard_->setObjectName(QStringLiteral("extensionListCard"));
    listCard_->setTitle(QStringLiteral("Расширения браузеров"));
    listCard_->setIcon(QStringLiteral("extension"));
    listCount_ = new AppText(QString(), muted(12));
    // A bare number, with nothing to translate.
    listCount_->setTranslate(false);
    listCount_->setObjectName(QStringLiteral("extensionCount"));
    listCard_->setTrailing(listCount_);

    auto* detailsContent = new QWidget();
    auto* detailsLayout = new QVBoxLayout(detailsContent);
    detailsLayout->setContentsMargins(0, 0, 0, 0);
    detailsBody_ = new QStackedWidget(detailsContent);
    auto* none = new AppText(QStringLiteral("Выберите расширение"), muted(12), detailsBody_);
    none->setAlignment(Qt::AlignCenter);
    detailsBody_->addWidget(none);
    details_ = new BrowserExtensionDetails();
    // The details do not say which extension is meant; both buttons rely on the selection held by
    // the session.
    connect(details_, &BrowserExtensionDetails::managerRequested, session_,
            &BrowserExtensionsSession::openManager);
    connect(details_, &BrowserExtensionDetails::storeRequested, this, [this] { session_->openStore(); });
    detailsBody_->addWidget(transparentScroll(details_));
    detailsLayout->addWidget(detailsBody_, 1);
    detailsCard_ = new ZCard(detailsContent);
    detailsCard_->setTitle(QStringLiteral("Сведения о расширении"));
    detailsCard_->setIcon(QStringLiteral("info_outline"));
}

QCoro::Task<> BrowserExtensionsPage::exportList() {
    // The page can be destroyed while the export is awaited. After the co_await no member may be
    // used before this pointer is checked.
    const QPointer<BrowserExtensionsPage> alive(this);
    const Attempt<QString> written = co_await session_->exportList();
    if (!alive) co_return;
    // There are three outcomes: a value is reported as success, a failure text as an error, and
    // with neither of them no message is shown.
    if (written) {
        MessageBar::show(
            this, ComposedText(QStringLiteral("Список расширений экспортирован: ")).addValue(*written.value),
            MessageBar::Kind::Success);
    } else if (!written.failure.isEmpty()) {
        MessageBar::show(
            this, ComposedText(QStringLiteral("Не удалось экспортировать список: ")).add(written.failure),
            MessageBar::Kind::Failure);
    }
}

void BrowserExtensionsPage::render() {
    const BrowserExtensionsState& state = session_->state();
    scanButton_->setEnabled(!state.loading);
    scanButton_->setBusy(state.loading);
    // Exporting needs a scan result and waits for a running export to end; loading alone does not
    // switch it off.
    exportButton_->setEnabled(state.scan.has_value() && !state.exporting);
    exportButton_->setBusy(state.exporting);
    errorCard_->setVisible(state.errorText.has_value());
    // Emptied when there is no error, so the hidden card keeps no old message.
    errorLabel_->setText(state.errorText.value_or(QString()));
    renderList();
    renderDetails();
}

void BrowserExtensionsPage::renderList() {
    const BrowserExtensionsState& state = session_->state();
    const QList<BrowserExtension> rows = state.filtered();
    // Counts the entries that pass the search, not all found ones, and is also updated while
    // loading.
    listCount_->setText(QString::number(rows.size()));
    // The rows behind the spinner keep their old content until a render after loading fills them
    // again.
    if (state.loading) {
        listBody_->setCurrentIndex(ExtensionsLoadingPage);
        return;
    }
    // The empty page also appears when extensions were found but none matches the search.
    listBody_->setCurrentIndex(rows.isEmpty() ? NoExtensionsPage : ExtensionRowsPage);
    // Only missing rows are created, each at its own index, so that the layout and rowWidgets_
    // keep the same order.
    reuseRows(rowWidgets_, rows.size(), [this](int index) {
        auto* row =
            new ExtensionRow([this](const BrowserExtension& extension) { session_->select(extension); },
                             listRows_->parentWidget());
        listRows_->insertWidget(index, row);
        return row;
    });
    for (qsizetype index = 0; index < rows.size(); ++index) {
        const BrowserExtension& extension = rows.at(index);
        // The selection is compared anew for each row on every render, because a row may now show
        // another extension; without a selection no row is marked.
        rowWidgets_.at(index)->showExtension(extension,
                                             state.selected && sameExtension(*state.selected, extension));
    }
}

// Uses the session's selection as it is, without checking it against the search. With none
// selected, details_ keeps its last content behind the "Выберите расширение" page.
void BrowserExtensionsPage::renderDetails() {
    const std::optional<BrowserExtension>& selected = session_->state().selected;
    detailsBody_->setCurrentIndex(selected ? SelectionPage : NoSelectionPage);
    if (selected) details_->showExtension(*selected);
}
