/*
 * Builds the page that shows the application's icon, name, version and a few fixed facts in a
 * centred card, with a button for checking updates. The constructor does all the work: it wraps
 * the content in a card, limits the card's width and puts it into a scroll area. Nothing is
 * refreshed by the page itself; texts that depend on the language or theme are set through
 * translation bindings. The update check is a callback from the caller, which the button merely
 * runs.
 */
#include "ui/pages/settings/about_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "domain/updates/update_manifest.h"
#include "l10n/app_locale_scope.h"
#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/box_layouts.h"
#include "ui/components/brand_logo.h"
#include "ui/components/material_icons.h"
#include "ui/components/translation_binding.h"
#include "ui/components/transparent_scroll.h"
#include "ui/components/z_card.h"

namespace {

constexpr int kMaxCardWidth = 760;
constexpr int kIconSize = 118;

// The lightly tinted box holding the rows of facts.
class InformationBox : public QWidget {
  public:
    explicit InformationBox(QWidget* parent) : QWidget(parent) {
        grid_ = new QGridLayout(this);
        grid_->setContentsMargins(16, 12, 16, 12);
        grid_->setHorizontalSpacing(16);
        grid_->setVerticalSpacing(10);
    }

    // Returns the value's text element.
    AppText* addRow(const QString& label, const QString& value, bool translateValue = true) {
        // An empty QGridLayout reports one row, so the first fact goes to row 1, the next to row 2
        // and so on; a row is never reused.
        const int row = grid_->rowCount();
        auto* labelText = new AppText(label, muted(13), this);
        labelText->setObjectName(QStringLiteral("aboutLabel"));
        auto* valueText = new AppText(value, semibold(13), this);
        // Values that are not translatable phrases, such as a version or a name, are passed with
        // false so that they appear exactly as given.
        valueText->setTranslate(translateValue);
        valueText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid_->addWidget(labelText, row, 0);
        grid_->addWidget(valueText, row, 1);
        return valueText;
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        const AppTheme theme = AppTheme::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(theme.divider, 1));
        painter.setBrush(withOpacity(theme.primary, 0.06));
        // The 1-pixel border is drawn centred on the rectangle's edge, so the edge is moved in by
        // half a pixel. In a box 300 wide it runs from 0.5 to 299.5, and the whole border stays
        // inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
    }

  private:
    QGridLayout* grid_;
};

// Creates everything inside the card. The callback may be empty; the button then stays enabled but
// does nothing.
QWidget* cardContent(const std::function<void()>& checkForUpdates, QWidget* parent) {
    auto* content = new QWidget(parent);
    auto* column = columnLayout(content, 14, {12, 12, 12, 12});
    column->addWidget(new ApplicationIcon(kIconSize, content), 0, Qt::AlignHCenter);
    column->addWidget(new BrandWordmark(std::nullopt, content), 0, Qt::AlignHCenter);
    auto* tagline =
        new AppText(QStringLiteral("Безопасная очистка и обслуживание системы"), muted(13), content);
    tagline->setAlignment(Qt::AlignCenter);
    column->addWidget(tagline);

    auto* facts = new InformationBox(content);
    facts->addRow(QStringLiteral("Версия"), AboutPage::shownVersion(), false)
        ->setObjectName(QStringLiteral("version"));
    facts->addRow(QStringLiteral("Канал обновлений"), QStringLiteral("Стабильный"));
    // Created empty, because the name is looked up through the widget's own locale scope; the
    // binding fills it in and renews it. Translation is off since the looked-up name is already
    // final.
    AppText* developer = facts->addRow(QStringLiteral("Разработчик"), QString(), false);
    developer->setObjectName(QStringLiteral("developer"));
    bindTranslation(developer,
                    [developer] { developer->setText(AppLocaleScope::developerLegalName(developer)); });
    facts->addRow(QStringLiteral("Платформа"), QStringLiteral("macOS"));
    column->addWidget(facts);

    auto* button = new QPushButton(content);
    button->setObjectName(QStringLiteral("checkForUpdates"));
    button->setMinimumHeight(38);
    // A plain QPushButton does not translate itself as AppText does, so its label is set from the
    // source phrase each time the binding runs. The icon is a picture drawn in the theme's primary
    // colour and has to be made anew along with it.
    bindTranslation(button, [button] {
        button->setText(AppLocaleScope::translate(button, QStringLiteral("Проверить обновления")));
        // Also run on the first show, when the theme the page sits in is known.
        button->setIcon(MaterialIcons::icon(QStringLiteral("update"), AppTheme::of(button).primary, 18));
    });
    // The lambda keeps its own copy of the callback, because the reference passed in does not
    // outlive the page's constructor. With the content as context object, Qt drops the connection
    // when the content is destroyed.
    QObject::connect(button, &QPushButton::clicked, content, [checkForUpdates] {
        if (checkForUpdates) checkForUpdates();
    });
    column->addWidget(button);
    return content;
}

}  // namespace

QString AboutPage::shownVersion() { return ReleaseVersion::ofThisBuild().version; }

AboutPage::AboutPage(std::function<void()> checkForUpdates, QWidget* parent) : QWidget(parent) {
    auto* card = new ZCard(cardContent(checkForUpdates, this));
    card->setMaximumWidth(kMaxCardWidth);

    // Centred, no wider than the card may be, at the top of the page.
    auto* holder = new QWidget();
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout();
    row->addStretch(1);
    // The stretch of 100 against 1 on either side gives the card nearly all the width until it
    // reaches its maximum. On a page 510 wide it gets about 500; on one 1000 wide it stops at 760
    // and the remaining 240 is split into about 120 on each side.
    row->addWidget(card, 100);
    row->addStretch(1);
    column->addLayout(row);
    // Takes up the spare height below the card, which would otherwise be stretched or centred
    // vertically.
    column->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(transparentScroll(holder, this));
}
