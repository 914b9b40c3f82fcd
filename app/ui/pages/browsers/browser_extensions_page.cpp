#include "ui/pages/browsers/browser_extensions_page.h"

#include <QAction>
#include <QCoro/QCoroTimer>
#include <QDateTime>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <chrono>

#include "l10n/app_locale_scope.h"
#include "platform/app_storage.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/busy_spinner.h"
#include "ui/components/card_arrangement.h"
#include "ui/components/composed_label.h"
#include "ui/components/composed_text.h"
#include "ui/components/material_icon_view.h"
#include "ui/components/material_icons.h"
#include "ui/components/message_bar.h"
#include "ui/components/page_toolbar.h"
#include "ui/components/source_badge.h"
#include "ui/components/translation_binding.h"
#include "ui/components/transparent_scroll.h"
#include "ui/components/z_card.h"

namespace {

constexpr int kExtensionsSpacing = 16;
constexpr int kListWidth = 390;
constexpr int kNarrowListHeight = 430;
constexpr int kNarrowDetailsHeight = 390;
constexpr int kSearchWidth = 280;
constexpr int kDetailLabelWidth = 110;

enum ListBodyPage { ListLoadingPage, ListRowsPage, ListEmptyPage };
enum ExtensionDetailsPage { NoSelectionPage, SelectionPage };

bool sameExtension(const BrowserExtension& left, const BrowserExtension& right) {
    return left.extensionId == right.extensionId && left.browser == right.browser;
}

// The permissions as chips wrapping onto as many lines as they need.
class PermissionChips : public QWidget {
  public:
    static constexpr int kChipHeight = 22;
    static constexpr int kChipGap = 6;

    PermissionChips(QStringList chips, QWidget* parent) : QWidget(parent), chips_(std::move(chips)) {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(width).second; }
    QSize sizeHint() const override { return {240, heightForWidth(240)}; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setFont(chipFont());
        const AppTheme theme = AppTheme::of(this);
        const QList<QRect> boxes = place(width()).first;
        for (qsizetype index = 0; index < boxes.size(); ++index) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(withOpacity(theme.primary, 0.12));
            painter.drawRoundedRect(boxes.at(index), 11, 11);
            painter.setPen(theme.text);
            painter.drawText(
                boxes.at(index).adjusted(9, 0, -9, 0), Qt::AlignCenter,
                QFontMetrics(chipFont())
                    .elidedText(chips_.at(index), Qt::ElideMiddle, boxes.at(index).width() - 18));
        }
    }

  private:
    QFont chipFont() const {
        QFont chip = font();
        chip.setPixelSize(11);
        return chip;
    }

    std::pair<QList<QRect>, int> place(int width) const {
        const QFontMetrics metrics(chipFont());
        QList<QRect> boxes;
        int x = 0;
        int y = 0;
        for (const QString& chip : chips_) {
            const int chipWidth = std::min(width, metrics.horizontalAdvance(chip) + 22);
            if (x > 0 && x + chipWidth > width) {
                x = 0;
                y += kChipHeight + kChipGap;
            }
            boxes.append(QRect(x, y, chipWidth, kChipHeight));
            x += chipWidth + kChipGap;
        }
        return {boxes, chips_.isEmpty() ? 0 : y + kChipHeight};
    }

    QStringList chips_;
};

// A name or a version as shown: the service's placeholders translated, what a
// profile says as it is.
ComposedText extensionValue(const QString& value) {
    const bool placeholder =
        value == BrowserExtensionService::kUnknownVersion || value == BrowserExtensionService::kArchiveName;
    return placeholder ? ComposedText(value) : ComposedText().addValue(value);
}

// One entry of the list: icon, name, browser and version, the verified mark.
class ExtensionRow : public QWidget {
  public:
    ExtensionRow(const BrowserExtension& extension, bool selected, std::function<void()> onClick,
                 QWidget* parent)
        : QWidget(parent), onClick_(std::move(onClick)), selected_(selected) {
        setObjectName(QStringLiteral("extensionRow"));
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(10, 8, 10, 8);
        row->setSpacing(10);
        row->addWidget(new MaterialIconView(QStringLiteral("extension"), 20, this));
        auto* texts = new QVBoxLayout();
        texts->setSpacing(1);
        TextStyle nameStyle;
        nameStyle.fontSize = 13;
        nameStyle.weight = QFont::Medium;
        AppText* name = composedLabel(extensionValue(extension.name), nameStyle, this);
        name->setSingleLine();
        texts->addWidget(name);
        AppText* line = composedLabel(ComposedText()
                                          .addValue(extension.browser + QStringLiteral(" · "))
                                          .append(extensionValue(extension.version)),
                                      muted(11), this);
        line->setSingleLine();
        texts->addWidget(line);
        row->addLayout(texts, 1);
        if (extension.officialStore) {
            auto* verified = new MaterialIconView(QStringLiteral("verified"), 18, this);
            verified->setObjectName(QStringLiteral("verifiedMark"));
            verified->setColour(QColor(0x22, 0xC7, 0x79));
            row->addWidget(verified);
        }
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        if (!selected_) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(AppTheme::of(this).primary, 0.14));
        painter.drawRoundedRect(rect(), 8, 8);
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) onClick_();
    }

  private:
    std::function<void()> onClick_;
    bool selected_;
};

QWidget* labelValue(const QString& label, const ComposedText& value, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto* labelText = new AppText(label, muted(12), row);
    labelText->setFixedWidth(kDetailLabelWidth);
    line->addWidget(labelText, 0, Qt::AlignTop);
    TextStyle valueStyle;
    valueStyle.fontSize = 12;
    line->addWidget(composedLabel(value, valueStyle, row), 1);
    return row;
}

QWidget* labelValue(const QString& label, const QString& value, bool translateValue, QWidget* parent) {
    return labelValue(label, translateValue ? ComposedText(value) : ComposedText().addValue(value), parent);
}

// Takes ITEM out of view; its widget is deleted once the event loop is back.
void discardWidget(QLayoutItem* item) {
    if (QWidget* widget = item->widget()) {
        widget->hide();
        widget->setParent(nullptr);
        widget->deleteLater();
    }
    delete item;
}

QString errorTextOf(const std::exception& error) {
    if (const auto* known = dynamic_cast<const BrowserExtensionServiceException*>(&error))
        return known->message();
    return QString::fromUtf8(error.what());
}

}  // namespace

BrowserExtensionsPage::BrowserExtensionsPage(const BrowserExtensionService& service, QWidget* parent)
    : QWidget(parent), service_(service) {
    setObjectName(QStringLiteral("browserExtensionsPage"));
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(kExtensionsSpacing);
    buildToolbar(layout_);
    auto* errorContent = new QWidget();
    auto* errorLayout = new QVBoxLayout(errorContent);
    errorLayout->setContentsMargins(0, 0, 0, 0);
    TextStyle errorStyle;
    errorStyle.fontSize = 12;
    errorStyle.colour = MessageBar::kFailureColour;
    errorStyle.readableOnTheme = true;
    errorLabel_ = new AppText(QString(), errorStyle, errorContent);
    errorLabel_->setObjectName(QStringLiteral("scanError"));
    errorLayout->addWidget(errorLabel_);
    errorCard_ = new ZCard(errorContent, this);
    errorCard_->setPadding(12);
    layout_->addWidget(errorCard_);
    buildCards();
    bindTranslation(this, [this] { render(); });
    render();
}

void BrowserExtensionsPage::start() { load(); }

void BrowserExtensionsPage::buildToolbar(QVBoxLayout* layout) {
    search_ = new QLineEdit();
    search_->setObjectName(QStringLiteral("extensionSearch"));
    search_->setFixedWidth(kSearchWidth);
    search_->setClearButtonEnabled(true);
    bindTranslation(search_, [this] {
        search_->setPlaceholderText(AppLocaleScope::translate(search_, QStringLiteral("Поиск расширений…")));
        const QColor colour = withOpacity(AppTheme::of(search_).text, 0.6);
        for (QAction* action : search_->actions()) search_->removeAction(action);
        search_->addAction(MaterialIcons::icon(QStringLiteral("search"), colour, 18),
                           QLineEdit::LeadingPosition);
        if (auto* clear = search_->findChild<QAction*>(QStringLiteral("_q_qlineeditclearaction"))) {
            clear->setToolTip(AppLocaleScope::translate(search_, QStringLiteral("Очистить поиск")));
        }
    });
    connect(search_, &QLineEdit::textChanged, this, &BrowserExtensionsPage::setQuery);
    scanButton_ = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("refresh"),
                                   QStringLiteral("Сканировать"));
    scanButton_->setObjectName(QStringLiteral("scanButton"));
    connect(scanButton_, &QAbstractButton::clicked, this, [this] { load(); });
    exportButton_ = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("download"),
                                     QStringLiteral("Экспорт списка"));
    exportButton_->setObjectName(QStringLiteral("exportButton"));
    connect(exportButton_, &QAbstractButton::clicked, this, [this] { exportList(); });
    layout->addWidget(new PageToolbar(new SourceBadge(QStringLiteral("read-only"), true),
                                      {search_, scanButton_, exportButton_}, this));
}

void BrowserExtensionsPage::buildCards() {
    auto* listContent = new QWidget();
    auto* listLayout = new QVBoxLayout(listContent);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listBody_ = new QStackedWidget(listContent);
    auto* loadingPage = new QWidget(listBody_);
    auto* loadingLayout = new QVBoxLayout(loadingPage);
    loadingLayout->addWidget(new BusySpinner(28, loadingPage), 0, Qt::AlignCenter);
    listBody_->addWidget(loadingPage);
    auto* rowsHolder = new QWidget();
    listRows_ = new QVBoxLayout(rowsHolder);
    listRows_->setContentsMargins(0, 0, 0, 0);
    listRows_->setSpacing(2);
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
    auto* selectedHolder = new QWidget();
    details_ = new QVBoxLayout(selectedHolder);
    details_->setContentsMargins(0, 0, 6, 0);
    details_->setSpacing(8);
    detailsBody_->addWidget(transparentScroll(selectedHolder));
    detailsLayout->addWidget(detailsBody_, 1);
    detailsCard_ = new ZCard(detailsContent);
    detailsCard_->setTitle(QStringLiteral("Сведения о расширении"));
    detailsCard_->setIcon(QStringLiteral("info_outline"));
}

void BrowserExtensionsPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrangeCards();
}

void BrowserExtensionsPage::arrangeCards() {
    const bool wide = width() >= kWideLayoutWidth;
    if (wideBody_ == wide) return;
    wideBody_ = wide;
    body_ =
        ::arrangeCards(this, layout_, body_,
                       {{listCard_, kListWidth, kNarrowListHeight}, {detailsCard_, 0, kNarrowDetailsHeight}},
                       wide, kExtensionsSpacing);
}

QList<BrowserExtension> BrowserExtensionsPage::filtered() const {
    if (!scan_) return {};
    const QString query = query_.trimmed().toLower();
    if (query.isEmpty()) return scan_->items;
    QList<BrowserExtension> found;
    for (const BrowserExtension& extension : scan_->items) {
        for (const QString& field :
             {extension.name, extension.browser, extension.publisher, extension.extensionId}) {
            if (field.toLower().contains(query)) {
                found.append(extension);
                break;
            }
        }
    }
    return found;
}

void BrowserExtensionsPage::showScan(std::optional<BrowserExtensionScan> scan,
                                     std::optional<QString> errorText) {
    scan_ = std::move(scan);
    errorText_ = std::move(errorText);
    loading_ = false;
    selected_.reset();
    if (scan_ && !scan_->items.isEmpty()) selected_ = scan_->items.first();
    render();
}

QCoro::Task<> BrowserExtensionsPage::load() {
    const QPointer<BrowserExtensionsPage> alive(this);
    loading_ = true;
    errorText_.reset();
    render();
    // Lets the spinner show before the folders are read.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (!alive) co_return;
    try {
        BrowserExtensionScan scan = service_.scan();
        scan_ = std::move(scan);
        selected_.reset();
        if (!scan_->items.isEmpty()) selected_ = scan_->items.first();
    } catch (const std::exception& error) {
        // The previous list and selection stay.
        errorText_ = QString::fromUtf8(error.what());
    }
    loading_ = false;
    render();
}

QCoro::Task<> BrowserExtensionsPage::exportList() {
    if (!scan_ || exporting_) co_return;
    const QPointer<BrowserExtensionsPage> alive(this);
    exporting_ = true;
    render();
    const BrowserExtensionScan scan = *scan_;
    const QString path = AppStorage::dataPath(QStringLiteral("exports")) +
                         QStringLiteral("/browser-extensions-") +
                         QString::number(QDateTime::currentMSecsSinceEpoch()) + QStringLiteral(".json");
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (!alive) co_return;
    try {
        const QString written = service_.exportScan(scan, path);
        MessageBar::show(this,
                         ComposedText(QStringLiteral("Список расширений экспортирован: ")).addValue(written),
                         MessageBar::Kind::Success);
    } catch (const std::exception& error) {
        MessageBar::show(
            this, ComposedText(QStringLiteral("Не удалось экспортировать список: ")).add(errorTextOf(error)),
            MessageBar::Kind::Failure);
    }
    exporting_ = false;
    render();
}

QCoro::Task<> BrowserExtensionsPage::openStore() {
    if (!selected_) co_return;
    const QPointer<BrowserExtensionsPage> alive(this);
    try {
        co_await service_.openStore(*selected_);
    } catch (const BrowserExtensionServiceException& error) {
        if (alive) MessageBar::show(this, ComposedText(error.message()), MessageBar::Kind::Failure);
    }
}

void BrowserExtensionsPage::openManager() {
    if (!selected_) return;
    try {
        service_.openManager(*selected_);
    } catch (const BrowserExtensionServiceException& error) {
        MessageBar::show(this, ComposedText(error.message()), MessageBar::Kind::Failure);
    }
}

void BrowserExtensionsPage::setQuery(const QString& query) {
    query_ = query;
    render();
}

void BrowserExtensionsPage::select(const BrowserExtension& extension) {
    selected_ = extension;
    render();
}

QString BrowserExtensionsPage::formatDate(qint64 msecsSinceEpoch) {
    return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch)
        .toLocalTime()
        .toString(QStringLiteral("dd.MM.yyyy hh:mm"));
}

void BrowserExtensionsPage::render() {
    if (!wideBody_) arrangeCards();
    scanButton_->setEnabled(!loading_);
    scanButton_->setBusy(loading_);
    exportButton_->setEnabled(scan_.has_value() && !exporting_);
    exportButton_->setBusy(exporting_);
    errorCard_->setVisible(errorText_.has_value());
    errorLabel_->setText(errorText_.value_or(QString()));
    renderList();
    renderDetails();
}

void BrowserExtensionsPage::renderList() {
    const QList<BrowserExtension> rows = filtered();
    listCount_->setText(QString::number(rows.size()));
    if (loading_) {
        listBody_->setCurrentIndex(ListLoadingPage);
        return;
    }
    listBody_->setCurrentIndex(rows.isEmpty() ? ListEmptyPage : ListRowsPage);
    // Deleted later: the click that selected a row is still being handled by it.
    while (listRows_->count() > 1) discardWidget(listRows_->takeAt(0));
    for (int index = 0; index < rows.size(); ++index) {
        const BrowserExtension& extension = rows.at(index);
        const bool chosen = selected_ && sameExtension(*selected_, extension);
        listRows_->insertWidget(index, new ExtensionRow(
                                           extension, chosen, [this, extension] { select(extension); },
                                           listRows_->parentWidget()));
    }
}

void BrowserExtensionsPage::renderDetails() {
    if (!selected_) {
        detailsBody_->setCurrentIndex(NoSelectionPage);
        return;
    }
    detailsBody_->setCurrentIndex(SelectionPage);
    QWidget* holder = details_->parentWidget();
    while (QLayoutItem* item = details_->takeAt(0)) discardWidget(item);
    const BrowserExtension& extension = *selected_;
    TextStyle titleStyle;
    titleStyle.fontSize = 18;
    titleStyle.weight = QFont::DemiBold;
    AppText* name = composedLabel(extensionValue(extension.name), titleStyle, holder);
    name->setObjectName(QStringLiteral("extensionName"));
    details_->addWidget(name);
    details_->addWidget(labelValue(QStringLiteral("Браузер"), extension.browser, false, holder));
    details_->addWidget(labelValue(QStringLiteral("Версия"), extensionValue(extension.version), holder));
    const bool unnamed = extension.publisher.isEmpty();
    details_->addWidget(labelValue(QStringLiteral("Издатель"),
                                   unnamed ? QStringLiteral("Не указан") : extension.publisher, unnamed,
                                   holder));
    details_->addWidget(labelValue(QStringLiteral("Состояние"), extension.state, true, holder));
    details_->addWidget(
        labelValue(QStringLiteral("Источник"), QStringLiteral("Профиль браузера"), true, holder));
    details_->addWidget(labelValue(QStringLiteral("Доверие"), extension.trust, true, holder));
    if (extension.modifiedAtMs >= 1) {
        details_->addWidget(labelValue(QStringLiteral("Манифест изменён"), formatDate(extension.modifiedAtMs),
                                       false, holder));
    }
    details_->addWidget(new AppText(QStringLiteral("Идентификатор"), muted(12), holder));
    auto* id = new QLabel(extension.extensionId, holder);
    id->setObjectName(QStringLiteral("extensionId"));
    id->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    id->setTextInteractionFlags(Qt::TextSelectableByMouse);
    id->setWordWrap(true);
    details_->addWidget(id);
    details_->addWidget(new AppText(QStringLiteral("Разрешения"), muted(12), holder));
    if (extension.permissions.isEmpty()) {
        details_->addWidget(
            new AppText(QStringLiteral("Разрешения не прочитаны из манифеста."), muted(11), holder));
    } else {
        details_->addWidget(new PermissionChips(extension.permissions, holder));
    }
    auto* note = new AppText(QString(), muted(11), holder);
    note->setTranslate(false);
    const ComposedText noteText =
        ComposedText(QStringLiteral("Откроется штатная страница расширений "))
            .addValue(extension.browser)
            .add(QStringLiteral(". Отключение или удаление выполняется только после "
                                "вашего подтверждения в браузере."));
    bindTranslation(note, [note, noteText] { note->setText(noteText.shownIn(note)); });
    details_->addWidget(note);
    auto* manager = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("open_in_new"),
                                     QStringLiteral("Открыть страницу расширений"), holder);
    manager->setObjectName(QStringLiteral("managerButton"));
    connect(manager, &QAbstractButton::clicked, this, [this] { openManager(); });
    details_->addWidget(manager, 0, Qt::AlignLeft);
    if (extension.officialStore && !extension.storeUrl.isEmpty()) {
        auto* store = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("storefront"),
                                       QStringLiteral("Открыть официальный магазин"), holder);
        store->setObjectName(QStringLiteral("storeButton"));
        connect(store, &QAbstractButton::clicked, this, [this] { openStore(); });
        details_->addWidget(store, 0, Qt::AlignLeft);
    }
    auto* privacy = new AppText(
        QStringLiteral(
            "Kalvor не меняет профиль браузера напрямую и не удаляет расширения без подтверждения."),
        muted(11), holder);
    details_->addWidget(privacy);
    details_->addStretch(1);
}
