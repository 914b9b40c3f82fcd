// The cards of the settings page and their rendering from the page's state.
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "l10n/app_locale_scope.h"
#include "l10n/display_labels.h"
#include "platform/app_storage.h"
#include "ui/components/accent_colours.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/box_layouts.h"
#include "ui/components/flow_row.h"
#include "ui/components/toggle_switch.h"
#include "ui/components/translation_binding.h"
#include "ui/components/z_card.h"
#include "ui/pages/settings/setting_row.h"
#include "ui/pages/settings/settings_line_list.h"
#include "ui/pages/settings/settings_page.h"

namespace {

constexpr int kCardSpacing = 10;

// The common base for card bodies. profilesCard and dataCard widen the spacing to 8 afterwards.
QVBoxLayout* cardColumn(QWidget* content) {
    auto* column = columnLayout(content, 4);
    return column;
}

AppText* note(const QString& text, QWidget* parent) {
    auto* label = new AppText(text, muted(12), parent);
    label->setMaxLines(3);
    return label;
}

// A segment of the theme selector: the chosen one filled with the accent
// colour, the other outlined. Drawn from the theme it is shown in, so a theme
// change repaints it in the new colours (a style sheet would keep the palette
// of the moment it was set).
class SegmentButton : public QPushButton {
  public:
    explicit SegmentButton(QWidget* parent) : QPushButton(parent) {}

  protected:
    // Draws the whole button without calling QPushButton's own painting, so the platform style
    // adds nothing: the look depends on the checked and enabled states, the theme, the palette and
    // the font.
    void paintEvent(QPaintEvent*) override {
        const AppTheme theme = AppTheme::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A 1-pixel pen is centred on its path, so the frame is moved in by half a pixel to stay
        // sharp and inside the widget. A button of 84 by 30 gets a frame of 83 by 29 whose stroke
        // ends exactly at the edges.
        const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // A copy, so the heavier weight of the chosen segment applies to this drawing and leaves
        // the widget's own font alone.
        QFont shown = font();
        if (isChecked()) {
            painter.setPen(QPen(theme.primary, 1));
            painter.setBrush(theme.primary);
            shown.setWeight(QFont::DemiBold);
        } else {
            painter.setPen(QPen(theme.divider, 1));
            painter.setBrush(Qt::NoBrush);
        }
        painter.drawRect(frame);
        painter.setFont(shown);
        // The chosen segment is filled with the accent colour, so its text takes the palette's
        // colour for highlighted text; the other keeps the theme's text colour. Disabling fades
        // whichever was picked.
        QColor text = isChecked() ? palette().color(QPalette::HighlightedText) : theme.text;
        if (!isEnabled()) text = withOpacity(text, 0.38);
        painter.setPen(text);
        painter.drawText(rect().adjusted(12, 0, -12, 0), Qt::AlignCenter, this->text());
    }
};

// Makes one checkable half of the theme selector. Qt does not link the two halves: render sets
// both from the session's darkMode(), so exactly one is checked after it has run.
QPushButton* segment(const QString& text, QWidget* parent) {
    auto* button = new SegmentButton(parent);
    button->setObjectName(QStringLiteral("themeSegment"));
    button->setCheckable(true);
    button->setAutoExclusive(false);
    button->setMinimumHeight(30);
    button->setMinimumWidth(84);
    button->setCursor(Qt::PointingHandCursor);
    // The lambda keeps the source text, so each run translates from that and not from a label
    // already translated.
    bindTranslation(button, [button, text] { button->setText(AppLocaleScope::translate(button, text)); });
    return button;
}

}  // namespace

// Creates the cards and leaves the grid empty; arrange places the six in cards_, and their order
// here is their order on screen. The braces evaluate left to right, so rows_ is filled in the same
// order. The exclusions and data cards are not in cards_: they stay below the grid at full width
// whatever the number of columns.
void SettingsPage::buildCards(QVBoxLayout* column) {
    cardGrid_ = new QGridLayout();
    cardGrid_->setHorizontalSpacing(kCardSpacing);
    cardGrid_->setVerticalSpacing(kCardSpacing);
    cards_ = {generalCard(), safetyCard(), cleanupCard(), profilesCard(), appearanceCard(), automationCard()};
    column->addLayout(cardGrid_);
    column->addWidget(exclusionsCard());
    column->addWidget(dataCard());
}

// Builds a switch row, passes the user's request to the given function and registers the row in
// rows_. The title doubles as the key by which render finds the row, so a title changed here must
// be changed there too.
SettingRow* SettingsPage::addSwitch(QVBoxLayout* column, const QString& icon, const QString& title,
                                    const QString& subtitle, std::function<void(bool)> request) {
    SettingRow* row = SettingRow::withSwitch(icon, title, subtitle);
    connect(row->toggle(), &ToggleSwitch::toggleRequested, this, std::move(request));
    column->addWidget(row);
    rows_.append(row);
    return row;
}

ZCard* SettingsPage::generalCard() {
    auto* content = new QWidget();
    QVBoxLayout* column = cardColumn(content);
    // The lambdas drop the returned task. A QCoro task starts running when it is called and
    // carries on without its handle, so the change still goes through.
    addSwitch(column, QStringLiteral("notifications"), QStringLiteral("Уведомления"),
              QStringLiteral("Показывать результаты и рекомендации"),
              [this](bool on) { setPreference(QStringLiteral("notifications"), on); });
    addSwitch(column, QStringLiteral("play_circle_outline"), QStringLiteral("Проверка при запуске"),
              QStringLiteral("Автоматически открыть проверку после запуска"),
              [this](bool on) { setPreference(QStringLiteral("auto_check"), on); });
    // Unlike its neighbours this switch is an automation, not a preference, so it goes through
    // setAutomation. render shows it from startWithSystem.
    addSwitch(column, QStringLiteral("monitor_heart"), QStringLiteral("Фоновый мини-монитор"),
              QStringLiteral("Показывать Kalvor Ravirov в строке меню после входа в macOS"),
              [this](bool on) { setAutomation(QStringLiteral("autostart"), on); });
    languageBox_ = new QComboBox();
    languageBox_->setMinimumWidth(150);
    // The language is stored as the item's data as well as its text. The text gets translated,
    // while the data stays the same and is what saveLanguage and render work with.
    for (const QString& language : languages()) languageBox_->addItem(language, language);
    bindTranslation(languageBox_, [box = languageBox_] {
        for (int index = 0; index < box->count(); ++index) {
            box->setItemText(index, AppLocaleScope::translate(box, box->itemData(index).toString()));
        }
    });
    // activated is emitted for a choice by the user and not for setCurrentIndex, so render can
    // select an entry without causing another save.
    connect(languageBox_, &QComboBox::activated, this,
            [this](int index) { saveLanguage(languageBox_->itemData(index).toString()); });
    auto* language = new SettingRow(QStringLiteral("translate"), QStringLiteral("Язык интерфейса"), QString(),
                                    languageBox_);
    column->addWidget(language);
    // Rows not made by addSwitch have to be registered by hand for row() to find them.
    rows_.append(language);
    // Cards side by side share the height of the taller one; the stretch collects the spare height
    // below the rows instead of spreading them apart.
    column->addStretch(1);
    return titledCard(content, QStringLiteral("Основные"), QStringLiteral("tune"));
}

ZCard* SettingsPage::safetyCard() {
    auto* content = new QWidget();
    QVBoxLayout* column = cardColumn(content);
    // This switch shows a fixed rule and not a setting: its request does nothing, it is locked and
    // disabled, and it is turned on once here because render does not list it.
    SettingRow* preview =
        addSwitch(column, QStringLiteral("preview"), QStringLiteral("Безопасный предпросмотр"),
                  QStringLiteral("Обязателен перед каждой очисткой"), [](bool) {});
    preview->setLocked(true);
    preview->toggle()->setOn(true);
    preview->toggle()->setEnabled(false);
    addSwitch(column, QStringLiteral("bug_report"), QStringLiteral("Расширенный локальный журнал"),
              QStringLiteral("Добавлять технические сведения без отправки в интернет"),
              [this](bool on) { setPreference(QStringLiteral("diagnostics"), on); });
    column->addStretch(1);
    return titledCard(content, QStringLiteral("Безопасность"), QStringLiteral("shield"));
}

ZCard* SettingsPage::cleanupCard() {
    auto* content = new QWidget();
    QVBoxLayout* column = cardColumn(content);
    // Both requests just pass a key and the new value to the session. The switches show
    // fields.deletePermanently and fields.emptyTrashAfterCleanup when render runs.
    addSwitch(column, QStringLiteral("delete_forever"), QStringLiteral("Удалять навсегда"),
              QStringLiteral("По умолчанию: место освобождается сразу после подтверждения"),
              [this](bool on) { setPreference(QStringLiteral("delete_permanently"), on); });
    addSwitch(column, QStringLiteral("delete_sweep"), QStringLiteral("Очищать системную Корзину"),
              QStringLiteral("После подтверждённой очистки удалить уже лежащие в ней файлы"),
              [this](bool on) { setPreference(QStringLiteral("empty_trash_after_cleanup"), on); });
    column->addStretch(1);
    return titledCard(content, QStringLiteral("Очистка и учётные записи"), QStringLiteral("manage_accounts"));
}

ZCard* SettingsPage::profilesCard() {
    auto* content = new QWidget();
    QVBoxLayout* column = cardColumn(content);
    column->setSpacing(8);
    column->addWidget(
        note(QStringLiteral("Встроенные профили доступны в разделе очистки. Здесь можно создать "
                            "собственный набор категорий."),
             content));
    SettingsLineLook look;
    look.icon = QStringLiteral("bookmark");
    look.removeTooltip = QStringLiteral("Удалить профиль");
    // Starts without items; render fills it with pairs of id and title. Removal hands back the id,
    // so two profiles with the same title can still be told apart.
    profileList_ = new SettingsLineList(look, QStringLiteral("Пользовательских профилей пока нет."), content);
    connect(profileList_, &SettingsLineList::removeRequested, this,
            [this](const QString& id) { deleteMaintenanceProfile(id); });
    column->addWidget(profileList_);
    auto* buttons = new FlowRow(8);
    // The action is a generic parameter because each lambda passed in has its own type. Capturing
    // by reference is fine here, as addButton is not used after this method returns.
    const auto addButton = [&](const QString& icon, const QString& text, auto action) {
        auto* button = new ActionButton(ActionButton::Kind::Outlined, icon, text, content);
        connect(button, &QAbstractButton::clicked, this, action);
        buttons->addWidget(button);
    };
    addButton(QStringLiteral("add"), QStringLiteral("Добавить профиль"),
              [this] { createMaintenanceProfile(); });
    addButton(QStringLiteral("upload"), QStringLiteral("Импорт профилей"),
              [this] { importMaintenanceProfiles(); });
    addButton(QStringLiteral("download"), QStringLiteral("Экспорт профилей"),
              [this] { exportMaintenanceProfiles(); });
    column->addLayout(buttons);
    column->addStretch(1);
    return titledCard(content, QStringLiteral("Профили очистки"), QStringLiteral("bookmarks"));
}

ZCard* SettingsPage::appearanceCard() {
    auto* content = new QWidget();
    QVBoxLayout* column = cardColumn(content);
    auto* segments = new QWidget();
    auto* segmentRow = rowLayout(segments, 0);
    darkSegment_ = segment(QStringLiteral("Тёмная"), segments);
    lightSegment_ = segment(QStringLiteral("Светлая"), segments);
    segmentRow->addWidget(darkSegment_);
    segmentRow->addWidget(lightSegment_);
    // One handler serves both segments: the comparison gives true for the dark one and false for
    // the light one.
    for (QPushButton* button : {darkSegment_, lightSegment_}) {
        connect(button, &QPushButton::clicked, this,
                [this, button] { session_->chooseTheme(button == darkSegment_); });
    }
    // The icon is just a starting value; render replaces it with the one for the current theme.
    themeRow_ =
        new SettingRow(QStringLiteral("dark_mode"), QStringLiteral("Тема приложения"), QString(), segments);
    column->addWidget(themeRow_);
    rows_.append(themeRow_);
    column->addWidget(
        note(QStringLiteral("Переключение применяется ко всем разделам без перезапуска."), content));
    column->addStretch(1);
    return titledCard(content, QStringLiteral("Оформление"), QStringLiteral("palette"));
}

ZCard* SettingsPage::automationCard() {
    auto* content = new QWidget();
    QVBoxLayout* column = cardColumn(content);
    // The tuples deduce const char* for each literal, so both have the same type despite the
    // different text lengths, which the braced list needs. The last element is the kind passed to
    // setAutomation.
    for (const auto& [icon, title, subtitle, kind] :
         {std::tuple{"event_repeat", "Еженедельная проверка", "Каждое воскресенье в 12:00", "weekly"},
          std::tuple{"auto_delete", "Еженедельная безопасная очистка",
                     "Каждое воскресенье в 13:00 · только подтверждённые временные файлы · в Корзину",
                     "weekly_cleanup"}}) {
        addSwitch(column, QString::fromUtf8(icon), QString::fromUtf8(title), QString::fromUtf8(subtitle),
                  [this, kind = QString::fromUtf8(kind)](bool on) { setAutomation(kind, on); });
    }
    column->addStretch(1);
    return titledCard(content, QStringLiteral("Автоматизация"), QStringLiteral("schedule"));
}

// The list itself is the card's content, with no column around it. Its texts are paths, so
// translation is off and two lines are allowed.
ZCard* SettingsPage::exclusionsCard() {
    SettingsLineLook look;
    look.icon = QStringLiteral("lock");
    look.iconColour = accent::statusGreen;
    look.fontSize = 12;
    look.translate = false;
    look.maxLines = 2;
    look.spacing = 4;
    look.removeTooltip = QStringLiteral("Удалить исключение");
    exclusionList_ =
        new SettingsLineList(look, QStringLiteral("Исключений пока нет. Добавьте файл из раздела очистки, "
                                                  "браузеров, крупных файлов или дубликатов."));
    // The key is the stored path, while the line shows displayPath of it. Removal must use the
    // key, since the shown text may differ from the stored path.
    connect(exclusionList_, &SettingsLineList::removeRequested, this,
            [this](const QString& path) { removeExclusion(path); });
    return titledCard(exclusionList_, QStringLiteral("Исключения очистки"), QStringLiteral("lock"));
}

ZCard* SettingsPage::dataCard() {
    auto* content = new QWidget();
    QVBoxLayout* column = cardColumn(content);
    column->setSpacing(8);
    column->addWidget(note(QStringLiteral("Журналы и настройки хранятся локально."), content));
    auto* change = new QPushButton(content);
    bindTranslation(
        change, [change] { change->setText(AppLocaleScope::translate(change, QStringLiteral("Сменить"))); });
    // Opens an explanation whose second answer leads to the data folder; nothing is switched by
    // this button itself.
    connect(change, &QPushButton::clicked, this, [this] { showStorageModeGuide(); });
    auto* mode = new SettingRow(QStringLiteral("folder_shared"), QStringLiteral("Обычная установка"),
                                QString(), change);
    column->addWidget(mode);
    rows_.append(mode);
    // Read once while the card is built; render does not refresh it. Translation is off because
    // this is a path, and a long one ends in an ellipsis after two lines.
    auto* path = new AppText(AppStorage::dataDirectory(), muted(12), content);
    path->setObjectName(QStringLiteral("dataDirectory"));
    path->setTranslate(false);
    path->setMaxLines(2);
    path->setOverflow(AppText::Overflow::Ellipsis);
    column->addWidget(path);
    // Made without a parent widget; addLayout below hands it over to the column.
    auto* buttons = rowLayout(nullptr, 8);
    auto* open = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("folder_open"),
                                  QStringLiteral("Открыть папку"), content);
    open->setObjectName(QStringLiteral("openDataDirectory"));
    connect(open, &QAbstractButton::clicked, this, [this] { openDataDirectory(); });
    auto* reset = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("restart_alt"),
                                   QStringLiteral("Сбросить настройки"), content);
    reset->setObjectName(QStringLiteral("resetSettings"));
    connect(reset, &QAbstractButton::clicked, this, [this] { resetSettings(); });
    buttons->addWidget(open);
    buttons->addWidget(reset);
    buttons->addStretch(1);
    column->addLayout(buttons);
    return titledCard(content, QStringLiteral("Данные приложения"), QStringLiteral("storage"));
}

// Copies the session's state into the existing widgets and builds none itself. It runs once from
// the constructor and again on each changed signal, so it must not trigger requests to the
// session.
void SettingsPage::render() {
    const AppSettings& fields = session_->state().fields;
    const std::pair<const char*, bool> switches[] = {
        {"Уведомления", fields.notifications},
        {"Проверка при запуске", fields.autoCheck},
        {"Фоновый мини-монитор", fields.startWithSystem},
        {"Расширенный локальный журнал", fields.diagnostics},
        {"Удалять навсегда", fields.deletePermanently},
        {"Очищать системную Корзину", fields.emptyTrashAfterCleanup},
        {"Еженедельная проверка", fields.weeklyScan},
        {"Еженедельная безопасная очистка", fields.weeklyCleanup},
    };
    // The result of row() is used without a null test, so each title in the table must match one
    // given to addSwitch exactly.
    for (const auto& [title, on] : switches) row(QString::fromUtf8(title))->toggle()->setOn(on);
    // findData gives -1 for a language that is not in the box, and max turns that into 0, so the
    // first language is selected instead of the box going blank.
    languageBox_->setCurrentIndex(std::max(0, languageBox_->findData(fields.language)));
    const bool dark = session_->darkMode();
    darkSegment_->setChecked(dark);
    lightSegment_->setChecked(!dark);
    themeRow_->setIcon(dark ? QStringLiteral("dark_mode") : QStringLiteral("light_mode"));

    QList<std::pair<QString, QString>> profiles;
    for (const MaintenanceProfile& profile : session_->state().profiles)
        profiles.append({profile.id, profile.title});
    profileList_->setItems(profiles);
    QList<std::pair<QString, QString>> exclusions;
    // The first of each pair is the key returned on removal, the second the text shown.
    for (const QString& path : session_->state().exclusions) exclusions.append({path, displayPath(path)});
    exclusionList_->setItems(exclusions);
}
