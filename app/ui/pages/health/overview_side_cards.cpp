/*
 * Builds and updates four cards of the overview page: volumes, smart cleanup, recommendations and
 * last check. A constructor lays out its widgets once and leaves the labels that depend on
 * readings empty; showState then fills, shows, hides or disables those same widgets from an
 * OverviewState, so it can run again for each new state. The cards share no data with one another.
 * User actions leave through the functions handed to the constructors, which keeps navigation and
 * refreshing with the caller. Widgets are held by raw pointers that these classes do not delete,
 * so the Qt tree that takes card() has to own them.
 */
#include "ui/pages/health/overview_side_cards.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "domain/health/overview_session.h"
#include "ui/components/accent_colours.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/box_layouts.h"
#include "ui/components/fill_bar.h"
#include "ui/components/material_icon_view.h"
#include "ui/components/z_card.h"
#include "ui/pages/health/overview_card_parts.h"

using namespace OverviewParts;

namespace {

// Fixes both how many rows are built and how many volumes can appear: of 5 volumes the first 2 in
// the readings' order are shown, and with 1 volume the second row is hidden.
constexpr int kShownVolumes = 2;

// Leaves the margins to columnLayout's default, unlike the computer state box, which passes its
// own.
QVBoxLayout* bareColumn(QWidget* holder, int spacing) {
    auto* column = columnLayout(holder, spacing);
    return column;
}

// Returns a card without a parent; the layout the caller adds it to supplies one. Pass the address
// of a member as subtitleText when showState has to rewrite the subtitle, and leave it null when
// the text is fixed, as for the browser row.
ZCard* recommendationRow(const QString& icon, const QColor& colour, const QString& title,
                         const ComposedText& subtitle, std::function<void()> tap,
                         AppText** subtitleText = nullptr) {
    auto* content = new QWidget();
    auto* layout = rowLayout(content, 12);
    auto* iconView = new MaterialIconView(icon, 22, content);
    iconView->setColour(colour);
    layout->addWidget(iconView);
    // Made without a holder because content already has its row layout. addLayout nests it there
    // with stretch 1, so the texts take the spare width and the chevron ends up at the right edge.
    auto* texts = columnLayout(nullptr, 2);
    auto* titleText = new AppText(title, semibold(13), content);
    titleText->setSingleLine();
    texts->addWidget(titleText);
    auto* subtitleLabel = new AppText(subtitle, muted(11), content);
    subtitleLabel->setSingleLine();
    texts->addWidget(subtitleLabel);
    if (subtitleText != nullptr) *subtitleText = subtitleLabel;
    layout->addLayout(texts, 1);
    auto* chevron = new MaterialIconView(QStringLiteral("chevron_right"), 20, content);
    chevron->setOpacity(0.5);
    layout->addWidget(chevron);
    auto* card = new ZCard(content);
    card->setPadding(10);
    // The recommendation rows share this object name, so findChild by name cannot tell one from
    // another; findChildren gives the set.
    card->setObjectName(QStringLiteral("recommendationRow"));
    card->setTapAction(std::move(tap));
    return card;
}

// Sets *value to an empty label before returning and does not keep the pointer itself. The object
// name goes on that value label, not on the row around it.
QWidget* checkDetail(const QString& label, const QString& name, AppText** value) {
    auto* row = new QWidget();
    QVBoxLayout* layout = bareColumn(row, 1);
    layout->addWidget(new AppText(label, muted(11), row));
    *value = new AppText(QString(), semibold(14), row);
    (*value)->setObjectName(name);
    (*value)->setSingleLine();
    layout->addWidget(*value);
    return row;
}

}  // namespace

OverviewVolumesCard::OverviewVolumesCard(std::function<void(Page)> openPage) {
    // The page is chosen at the click, not here: the lambda reads lowSpace_, which showState keeps
    // in step with the link's wording. It captures this, so the object must stay at one address
    // while the link can be clicked.
    action_ = new OverviewLinkButton(QStringLiteral("Показать все"), [this, openPage = std::move(openPage)] {
        openPage(lowSpace_ ? Page::LargeFiles : Page::DiskHealth);
    });
    action_->setObjectName(QStringLiteral("volumesAction"));
    // The loading view, the empty note and the list share one column with spacing 0, so hidden
    // ones leave no gap around the one on show.
    auto* holder = new QWidget();
    QVBoxLayout* stack = bareColumn(holder, 0);
    loading_ = cardLoading();
    stack->addWidget(loading_);
    none_ = new AppText(QStringLiteral("Диски не найдены"), muted(13));
    none_->setObjectName(QStringLiteral("noVolumes"));
    stack->addWidget(none_);
    list_ = new QWidget();
    QVBoxLayout* column = bareColumn(list_, 14);
    // Rows are made up front and afterwards only rewritten, shown or hidden, so a repeated disk
    // refresh adds no widgets.
    for (int index = 0; index < kShownVolumes; ++index) {
        rows_.append(buildRow(list_));
        column->addWidget(rows_.last().row);
    }
    // Takes up spare height, keeping the rows at the top when the card is taller than they need.
    column->addStretch(1);
    stack->addWidget(list_);
    card_ = titledCard(holder, QStringLiteral("Диски"), QStringLiteral("storage"), action_);
}

// The returned Row is a plain set of pointers to children of shown.row. Copying it copies no
// widgets, and hiding shown.row hides the rest with it.
OverviewVolumesCard::Row OverviewVolumesCard::buildRow(QWidget* parent) {
    Row shown;
    shown.row = new QWidget(parent);
    shown.row->setObjectName(QStringLiteral("overviewVolumeRow"));
    QVBoxLayout* column = bareColumn(shown.row, 6);
    auto* head = new QHBoxLayout();
    // A long mount point takes a second line rather than an ellipsis.
    shown.title = new AppText(QString(), semibold(13), shown.row);
    head->addWidget(shown.title, 1);
    shown.free = new AppText(QString(), muted(12), shown.row);
    shown.free->setSingleLine();
    // Stretch 0 here against 1 for the title leaves the title the remaining width, and AlignTop
    // keeps the free space level with the first line when the title wraps.
    head->addWidget(shown.free, 0, Qt::AlignTop);
    column->addLayout(head);
    shown.bar = new FillBar(0, accent::cyan, 8, shown.row);
    column->addWidget(shown.bar);
    shown.used = new AppText(QString(), muted(11), shown.row);
    shown.used->setSingleLine();
    column->addWidget(shown.used);
    return shown;
}

void OverviewVolumesCard::showVolume(const Row& row, const DiskItemResult& volume) {
    QString mount = volume.mount;
    mount.remove(QLatin1Char('\\'));
    row.title->setText(
        ComposedText(QStringLiteral("Локальный диск (")).addValue(mount).addValue(QStringLiteral(")")));
    row.free->setText(
        ComposedText::size(volume.availableBytes, ByteStyle::Answer).add(QStringLiteral(" свободно")));
    // The bar takes a fraction, so 73 becomes 0.73. Dividing by 100.0 forces floating-point
    // arithmetic; with integers 73 / 100 would be 0.
    row.bar->setFraction(volume.usedPercent / 100.0);
    row.used->setText(ComposedText(QStringLiteral("Использовано "))
                          .addValue(QString::number(volume.usedPercent))
                          .add(QStringLiteral("% из "))
                          .addSize(volume.totalBytes, ByteStyle::Answer));
}

void OverviewVolumesCard::showState(const OverviewState& state) {
    // A missing volumes reading becomes an empty list, so once loading is over it shows the same
    // note as a reading that found no volumes.
    const QList<DiskItemResult> items =
        state.readings.volumes ? state.readings.volumes->items : QList<DiskItemResult>();
    // SystemDrive is a Windows variable, such as C:, so on other systems this is normally nullopt.
    // Only an unset variable gives nullopt; one that is set but empty is passed on as an empty
    // string.
    const std::optional<QString> systemDrive = qEnvironmentVariableIsSet("SystemDrive")
                                                   ? std::optional(qEnvironmentVariable("SystemDrive"))
                                                   : std::nullopt;
    // Stored before the link is reworded so that text and target agree: true pairs the large files
    // wording with Page::LargeFiles, false pairs "Показать все" with Page::DiskHealth. The whole
    // list goes in, not just the volumes that have a row.
    lowSpace_ = systemVolumeIsLow(items, systemDrive);
    action_->setSourceText(lowSpace_ ? QStringLiteral("Найти крупные файлы")
                                     : QStringLiteral("Показать все"));
    showLoading(loading_, state.loading, {none_, list_});
    // These two lines follow showLoading and so have the last word on none_ and list_: both are
    // hidden while loading, and afterwards exactly one of them is shown.
    none_->setVisible(!state.loading && items.isEmpty());
    list_->setVisible(!state.loading && !items.isEmpty());
    // Runs over the rows, not the volumes, so that surplus rows get hidden; the shown test also
    // keeps items.at within range. With 1 volume, row 0 is rewritten and row 1 hidden with its old
    // texts.
    for (qsizetype index = 0; index < rows_.size(); ++index) {
        const bool shown = index < items.size();
        rows_.at(index).row->setVisible(shown);
        if (shown) showVolume(rows_.at(index), items.at(index));
    }
}

OverviewSmartCleanupCard::OverviewSmartCleanupCard(std::function<void()> start) {
    auto* body = new QWidget();
    QVBoxLayout* column = bareColumn(body, 7);
    column->addWidget(
        new AppText(QStringLiteral("Один запуск вместо переходов по разделам."), muted(12), body));
    for (const QString& line : {QStringLiteral("Поиск кэша и временных файлов"),
                                QStringLiteral("Выбор категорий и просмотр найденного"),
                                QStringLiteral("Cookie, история и сеансы — только по выбору"),
                                QStringLiteral("Корзина не выбирается автоматически")}) {
        column->addWidget(checkLine(line));
    }
    column->addWidget(new AppText(QStringLiteral("Пароли и автозаполнение защищены."), muted(11), body));
    column->addStretch(1);
    button_ = new ActionButton(ActionButton::Kind::Filled, QStringLiteral("auto_awesome"),
                               QStringLiteral("Проверить и выбрать"), body);
    button_->setObjectName(QStringLiteral("smartCleanupButton"));
    // The button doubles as the context object because this class is not a QObject, so the
    // connection ends with the button. The start function lives inside the connection and is
    // called unchecked, so it must not be empty.
    QObject::connect(button_, &QAbstractButton::clicked, button_, [start = std::move(start)] { start(); });
    column->addWidget(button_);
    card_ = titledCard(body, QStringLiteral("Умная очистка"), QStringLiteral("auto_awesome"));
}

// Prevents a run from being started from this card while readings are still loading; the rest of
// the card is fixed text.
void OverviewSmartCleanupCard::showState(const OverviewState& state) { button_->setEnabled(!state.loading); }

// openPage is copied into two lambdas, one for the browser row and one for the startup row, while
// showTemporaryFiles has a single user and is moved into it.
OverviewRecommendationsCard::OverviewRecommendationsCard(std::function<void()> showTemporaryFiles,
                                                         const std::function<void(Page)>& openPage) {
    auto* body = new QWidget();
    QVBoxLayout* column = bareColumn(body, 8);
    temporaryRow_ = recommendationRow(QStringLiteral("cleaning_services"), accent::cyan,
                                      QStringLiteral("Проверьте временные файлы"), ComposedText(),
                                      std::move(showTemporaryFiles), &temporarySubtitle_);
    column->addWidget(temporaryRow_);
    browserRow_ =
        recommendationRow(QStringLiteral("public"), accent::blue, QStringLiteral("Очистите кэш браузеров"),
                          ComposedText(QStringLiteral("Пароли и автозаполнение защищены")),
                          [openPage] { openPage(Page::Browsers); });
    column->addWidget(browserRow_);
    startupRow_ = recommendationRow(
        QStringLiteral("rocket_launch"), accent::violet, QStringLiteral("Проверьте автозагрузку"),
        ComposedText(), [openPage] { openPage(Page::Startup); }, &startupSubtitle_);
    column->addWidget(startupRow_);
    nothing_ = new AppText(QStringLiteral("Ненужные файлы не найдены"), muted(12), body);
    nothing_->setObjectName(QStringLiteral("noRecommendations"));
    column->addWidget(nothing_);
    column->addStretch(1);
    card_ = titledCard(body, QStringLiteral("Рекомендации"), QStringLiteral("tips_and_updates"));
}

// Decides for each row separately whether there is something to offer. The two variable subtitles
// are written even when their row is hidden, so a row that reappears has current figures.
void OverviewRecommendationsCard::showState(const OverviewState& state) {
    const OverviewReadings& readings = state.readings;
    // What would free nothing is not offered.
    temporaryRow_->setVisible(readings.cleanupBytes() > 0);
    temporarySubtitle_->setText(ComposedText(QStringLiteral("Можно освободить "))
                                    .addSize(readings.cleanupBytes(), ByteStyle::Overview));
    browserRow_->setVisible(readings.browserBytes() > 0);
    startupRow_->setVisible(readings.startupCount() > 0);
    // Carries a plural and a singular wording: a count of 1 reads "1 элемент найден", a count of 5
    // "5 элементов найдено".
    startupSubtitle_->setText(ComposedText(
        SentenceTemplate::counted(QStringLiteral("{count} элементов найдено"),
                                  QStringLiteral("{count} элемент найден"), readings.startupCount())));
    // Has to remain the opposite of the three row conditions above, so that the note appears only
    // when no row does. With nothing to clean, no browser cache and 2 startup entries, the startup
    // row shows and the note stays hidden. A further row would need its condition added here too.
    nothing_->setVisible(readings.cleanupBytes() <= 0 && readings.browserBytes() <= 0 &&
                         readings.startupCount() == 0);
}

OverviewLastCheckCard::OverviewLastCheckCard(std::function<void()> refresh,
                                             const std::function<void(Page)>& openPage) {
    refresh_ = iconButton(QStringLiteral("refresh"), QStringLiteral("Обновить данные"), std::move(refresh));
    refresh_->setObjectName(QStringLiteral("lastCheckRefresh"));
    auto* holder = new QWidget();
    QVBoxLayout* stack = bareColumn(holder, 0);
    loading_ = cardLoading();
    stack->addWidget(loading_);
    body_ = new QWidget();
    auto* row = rowLayout(body_, 18);
    // Besides laying out the halves, these two calls set the label members showState writes to, so
    // both must run before the first showState. Equal stretch divides the width evenly between
    // them.
    row->addWidget(buildDetails(), 1);
    row->addWidget(buildComputerState(openPage), 1);
    stack->addWidget(body_);
    card_ = titledCard(holder, QStringLiteral("Последняя проверка"), QStringLiteral("history"), refresh_);
}

QWidget* OverviewLastCheckCard::buildDetails() {
    auto* details = new QWidget();
    QVBoxLayout* column = bareColumn(details, 10);
    column->addWidget(checkDetail(QStringLiteral("Дата"), QStringLiteral("lastCheckDate"), &date_));
    column->addWidget(
        checkDetail(QStringLiteral("Проверено объектов"), QStringLiteral("checkedObjects"), &checked_));
    column->addWidget(checkDetail(QStringLiteral("Найдено"), QStringLiteral("foundBytes"), &found_));
    column->addStretch(1);
    return details;
}

// Only the third line is kept in a member, since it names the source of the readings; the two
// before it are fixed text that showState does not touch.
QWidget* OverviewLastCheckCard::buildComputerState(const std::function<void(Page)>& openPage) {
    auto* box = new OverviewFramedBox();
    box->setObjectName(QStringLiteral("computerState"));
    auto* column = columnLayout(box, 6, {12, 10, 12, 10});
    column->addWidget(new AppText(QStringLiteral("Состояние компьютера"), semibold(12), box));
    column->addWidget(checkLine(QStringLiteral("Диски доступны")));
    column->addWidget(checkLine(QStringLiteral("Опасные пути защищены")));
    column->addWidget(checkLine(QString(), &dataState_));
    dataState_->setObjectName(QStringLiteral("dataStateLine"));
    column->addWidget(
        new OverviewLinkButton(QStringLiteral("Открыть журнал"), [openPage] { openPage(Page::Journal); }), 0,
        Qt::AlignLeft);
    return box;
}

// Refresh is disabled during loading so that this button cannot start a second pass. The body is
// hidden meanwhile, yet its labels are still written and are current when it returns.
void OverviewLastCheckCard::showState(const OverviewState& state) {
    refresh_->setEnabled(!state.loading);
    showLoading(loading_, state.loading, {body_});
    body_->setVisible(!state.loading);
    const OverviewReadings& readings = state.readings;
    // Counts the entries of the temporary file and browser cache readings, a missing reading
    // adding 0: 6 temporary entries and no browser reading give 6. Volumes and startup entries are
    // not included.
    const qsizetype checked = (readings.temporaryFiles ? readings.temporaryFiles->items.size() : 0) +
                              (readings.browserCache ? readings.browserCache->items.size() : 0);
    date_->setText(ComposedText(OverviewFormat::time(state.lastCheck)));
    checked_->setText(ComposedText().addValue(QString::number(checked)));
    found_->setText(ComposedText::size(readings.foundBytes(), ByteStyle::Overview));
    dataState_->setText(readings.usesLiveData() ? QStringLiteral("Получены системные данные")
                                                : QStringLiteral("Безопасный резервный режим"));
}
