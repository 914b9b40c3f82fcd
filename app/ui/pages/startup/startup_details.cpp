/*
 * Shows one startup entry at a time in a two-page stack: a placeholder, or a column of facts and
 * buttons. The constructor builds the widgets once; after that render() asks the session for the
 * highlighted entry, picks the page and lets showEntry overwrite texts, icons and enabled states.
 * The buttons change nothing themselves: they emit signals carrying shown_, the copy of the entry
 * drawn last, and the receiver does the work and triggers the next render.
 */
#include "ui/pages/startup/startup_details.h"

#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "domain/startup/startup_session.h"
#include "l10n/app_locale_scope.h"
#include "l10n/display_labels.h"
#include "ui/components/accent_colours.h"
#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/box_layouts.h"
#include "ui/components/detail_line.h"
#include "ui/components/empty_state.h"
#include "ui/components/material_icons.h"
#include "ui/components/translation_binding.h"
#include "ui/components/transparent_scroll.h"
#include "ui/components/z_card.h"

namespace {

// Used as indexes into stack_, so the order must match the addWidget calls in the constructor.
enum StartupDetailsPage { StartupNoEntryPage, StartupEntryPage };

// Protection is tested before administrator rights, so a protected entry is never described as
// changeable with a password.
QString managementLabel(const StartupItemResult& entry) {
    if (!entry.isMutable) return QStringLiteral("Защищено системой");
    if (startupRequiresAdministrator(entry)) return QStringLiteral("Доступно с правами администратора");
    return QStringLiteral("Доступно");
}

// Tests in the same order as managementLabel, so the notice and the management line agree about an
// entry.
QString noticeFor(const StartupItemResult& entry) {
    if (!entry.isMutable) {
        return QStringLiteral(
            "Это защищённая системная запись. Kalvor Ravirov не изменяет её без отдельного "
            "авторизованного помощника; используйте штатное приложение или настройки "
            "операционной системы.");
    }
    if (startupRequiresAdministrator(entry)) {
        return QStringLiteral(
            "Запись сторонней программы: отключение обратимо, но macOS запросит пароль "
            "администратора. Apple-системные записи остаются защищены.");
    }
    return QStringLiteral("Изменение обратимо: запись можно включить снова в любой момент.");
}

}  // namespace

// A full-width button of the details whose icon and text follow the entry shown.
class StartupDetailButton : public QPushButton {
  public:
    StartupDetailButton(std::optional<QColor> colour, QWidget* parent)
        : QPushButton(parent), colour_(colour) {
        setMinimumHeight(34);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        if (colour_) {
            // Only the text's colour is set; the rest follows the theme.
            QPalette shown = palette();
            shown.setColor(QPalette::ButtonText, *colour_);
            setPalette(shown);
        }
        bindTranslation(this, [this] { retranslate(); });
    }

    // Each session render ends up here, so unchanged content returns early and the icon is not
    // made again.
    void setContent(const QString& icon, const QString& text) {
        if (icon == icon_ && text == text_) return;
        icon_ = icon;
        text_ = text;
        retranslate();
    }

  private:
    // Translates from the stored source text, not from what the button shows, so a second language
    // is not applied on top of a translation.
    void retranslate() {
        setText(AppLocaleScope::translate(this, text_));
        // The icon name is empty until the first setContent, and change_ and remove_ are built
        // without content. With no colour of its own, the button draws its icon in the theme's
        // text colour.
        if (!icon_.isEmpty())
            setIcon(MaterialIcons::icon(icon_, colour_.value_or(AppTheme::of(this).text), 18));
    }

    std::optional<QColor> colour_;
    QString icon_;
    QString text_;
};

// The session is kept by reference and must outlive this widget.
StartupDetails::StartupDetails(const StartupSession& session)
    : session_(session), stack_(new QStackedWidget(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* empty = new EmptyState(QStringLiteral("touch_app"), QStringLiteral("Выберите программу"));
    empty->setObjectName(QStringLiteral("detailsEmpty"));
    stack_->addWidget(empty);
    stack_->addWidget(transparentScroll(buildBody()));
    column->addWidget(stack_);
    card_ = new ZCard(this);
    card_->setObjectName(QStringLiteral("startupDetailCard"));
    card_->setTitle(QStringLiteral("Подробности"));
    card_->setIcon(QStringLiteral("info"));
}

QWidget* StartupDetails::buildBody() {
    auto* body = new QWidget();
    body->setObjectName(QStringLiteral("startupDetails"));
    auto* column = columnLayout(body, 6);
    name_ = new AppText(QString(), semibold(14), body);
    // Names and paths are data, not interface text, so translation is switched off for both.
    name_->setTranslate(false);
    column->addWidget(name_);
    column->addWidget(new AppText(QStringLiteral("Сведения о программе"), muted(12), body));
    // showEntry fills these lines by position, 0 to 3 in this order. Moving or inserting a label
    // here means changing the indexes there.
    for (const QString& label : {QStringLiteral("Источник"), QStringLiteral("Состояние"),
                                 QStringLiteral("Влияние"), QStringLiteral("Управление")}) {
        lines_.append(new DetailLine(label, QString(), body));
        column->addWidget(lines_.last());
    }
    column->addWidget(new AppText(QStringLiteral("Путь"), muted(12), body));
    path_ = new AppText(QString(), TextStyle{}, body);
    path_->setObjectName(QStringLiteral("startupPath"));
    path_->setTranslate(false);
    path_->setMaxLines(4);
    path_->setOverflow(AppText::Overflow::Ellipsis);
    column->addWidget(path_);
    column->addSpacing(6);
    // The buttons are appended to the column at this point, which puts them between the path and
    // the notice.
    buildButtons(body, column);
    notice_ = new AppText(QString(), muted(11), body);
    notice_->setObjectName(QStringLiteral("startupNotice"));
    column->addWidget(notice_);
    column->addStretch(1);
    return body;
}

void StartupDetails::buildButtons(QWidget* body, QLayout* column) {
    reveal_ = new StartupDetailButton(std::nullopt, body);
    reveal_->setObjectName(QStringLiteral("revealButton"));
    // This button's content is the same for every entry, so it is set once; the other two get
    // theirs in showEntry.
    reveal_->setContent(QStringLiteral("folder_open"), QStringLiteral("Открыть расположение"));
    // shown_ is read at the click, so the button acts on the entry drawn last. The signal passes a
    // reference to it that the next showEntry overwrites, so a receiver that waits must keep its
    // own copy, as StartupPage's coroutines do by taking the entry by value.
    connect(reveal_, &QAbstractButton::clicked, this, [this] { emit revealRequested(shown_); });
    column->addWidget(reveal_);
    change_ = new StartupDetailButton(std::nullopt, body);
    change_->setObjectName(QStringLiteral("switchStateButton"));
    connect(change_, &QAbstractButton::clicked, this,
            [this] { emit changeRequested(shown_, !shown_.enabled); });
    column->addWidget(change_);
    remove_ = new StartupDetailButton(accent::red, body);
    remove_->setObjectName(QStringLiteral("removeButton"));
    connect(remove_, &QAbstractButton::clicked, this, [this] { emit removeRequested(shown_); });
    column->addWidget(remove_);
}

// With nothing highlighted shown_ keeps the previous entry, but its buttons are then on the page
// that is not current.
void StartupDetails::render() {
    const std::optional<StartupItemResult> entry = session_.highlightedItem();
    stack_->setCurrentIndex(entry ? StartupEntryPage : StartupNoEntryPage);
    // A busy marker for another entry, or for adding one, also counts as not idle and disables the
    // buttons here.
    if (entry) showEntry(*entry, !session_.state().busyMarker.has_value());
}

void StartupDetails::showEntry(const StartupItemResult& entry, bool idle) {
    shown_ = entry;
    const bool administrator = startupRequiresAdministrator(entry);
    name_->setText(entry.name);
    lines_.at(0)->setValue(localizedStartupSource(entry.source));
    lines_.at(1)->setValue(entry.enabled ? QStringLiteral("Включено") : QStringLiteral("Отключено"));
    lines_.at(2)->setValue(localizedRisk(entry.impact));
    lines_.at(3)->setValue(managementLabel(entry));
    path_->setText(displayPath(entry.path));
    // The label may be cut after four lines; the tooltip keeps the whole path as recorded.
    path_->setToolTip(entry.path);
    reveal_->setEnabled(entry.isMutable && idle);
    // The lock wins over the on/off icons. A protected entry that is enabled shows a lock beside
    // "Отключить", on a disabled button.
    const QString switchIcon = !entry.isMutable ? QStringLiteral("lock")
                               : entry.enabled  ? QStringLiteral("block")
                                                : QStringLiteral("check_circle");
    change_->setContent(switchIcon, entry.enabled ? QStringLiteral("Отключить") : QStringLiteral("Включить"));
    change_->setEnabled(entry.isMutable && idle);
    remove_->setContent(QStringLiteral("delete"), administrator ? QStringLiteral("Удаление недоступно")
                                                                : QStringLiteral("Удалить запись"));
    // Stricter than switching: an idle, changeable entry that needs administrator rights can be
    // switched but not removed, and its label says so.
    remove_->setEnabled(entry.isMutable && !administrator && idle);
    notice_->setText(noticeFor(entry));
}
