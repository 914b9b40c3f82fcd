/*
 * Shows one browser extension as a column of labelled facts, a selectable id, permission chips and
 * two buttons. The constructor builds the whole column once with empty values, and showExtension()
 * then fills or hides each part for the extension it is given. Texts take one of two ways: fixed
 * phrases and placeholders are translated, while names and versions read from a profile are shown
 * unchanged. The buttons only emit signals without saying which extension is meant, so the
 * receiver has to know the current one.
 */
#include "ui/pages/browsers/browser_extension_details.h"

#include <QDateTime>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/box_layouts.h"
#include "ui/components/text_style.h"

namespace {

// One width for the labels of all facts, so that their values start at the same x.
constexpr int kDetailLabelWidth = 110;

}  // namespace

// The permissions as chips wrapping onto as many lines as they need.
class PermissionChips : public QWidget {
  public:
    static constexpr int kChipHeight = 22;
    // Used between chips and between lines, so each new line starts 22 + 6 = 28 pixels below the
    // last.
    static constexpr int kChipGap = 6;

    explicit PermissionChips(QWidget* parent) : QWidget(parent) {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // Makes the layout ask heightForWidth(); otherwise it would not give the widget more
        // height when a narrow column needs more lines.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    // A new list can need another number of lines, hence updateGeometry(); update() repaints even
    // when the size stays the same.
    void setChips(QStringList chips) {
        chips_ = std::move(chips);
        updateGeometry();
        update();
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(width).second; }
    // 240 is only a width to start from; the layout may give another one, and the height then
    // follows from heightForWidth().
    QSize sizeHint() const override { return {240, heightForWidth(240)}; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setFont(chipFont());
        const AppTheme theme = AppTheme::of(this);
        // The same calculation that reported the height, now with the real width, so what is
        // painted fits what was asked for.
        const QList<QRect> boxes = place(width()).first;
        for (qsizetype index = 0; index < boxes.size(); ++index) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(withOpacity(theme.primary, 0.12));
            // The radius is half of kChipHeight, which gives fully round ends; the two must change
            // together.
            painter.drawRoundedRect(boxes.at(index), 11, 11);
            painter.setPen(theme.text);
            // The text keeps 9 pixels free on each side, hence the 18 taken off for eliding. A
            // text 100 wide gets a box of 122 and has 104 to fill, so it is shortened only where
            // place() had to cut the box to the widget's width.
            painter.drawText(
                boxes.at(index).adjusted(9, 0, -9, 0), Qt::AlignCenter,
                QFontMetrics(chipFont())
                    .elidedText(chips_.at(index), Qt::ElideMiddle, boxes.at(index).width() - 18));
        }
    }

  private:
    // Measuring and painting both have to use this font, or the texts would not match their boxes.
    QFont chipFont() const { return sizedFont(font(), 11); }

    // Gives a box for each chip, in order, and the total height. In a width of 240, chips 100, 100
    // and 60 wide start at x 0 and 106; the third would end at 212 + 60 = 272, so it moves to x 0,
    // y 28, and the height is 50.
    std::pair<QList<QRect>, int> place(int width) const {
        const QFontMetrics metrics(chipFont());
        QList<QRect> boxes;
        int x = 0;
        int y = 0;
        for (const QString& chip : chips_) {
            // A chip wider than the whole line is cut to the line's width.
            const int chipWidth = std::min(width, metrics.horizontalAdvance(chip) + 22);
            // x already includes the gap after the previous chip. A chip that ends exactly at the
            // right edge still stays on the line.
            if (x > 0 && x + chipWidth > width) {
                x = 0;
                y += kChipHeight + kChipGap;
            }
            boxes.append(QRect(x, y, chipWidth, kChipHeight));
            x += chipWidth + kChipGap;
        }
        // y is the top of the last line, so one chip height completes the total without a gap
        // below; an empty list takes no height.
        return {boxes, chips_.isEmpty() ? 0 : y + kChipHeight};
    }

    QStringList chips_;
};

// One label-and-value line of the details.
class ExtensionFact : public QWidget {
  public:
    ExtensionFact(const QString& label, QWidget* parent) : QWidget(parent) {
        auto* line = rowLayout(this, 8);
        auto* labelText = new AppText(label, muted(12), this);
        labelText->setFixedWidth(kDetailLabelWidth);
        // Keeps the label beside the first line of a value that is taller than it.
        line->addWidget(labelText, 0, Qt::AlignTop);
        value_ = new AppText(QString(), TextStyle{.fontSize = 12}, this);
        line->addWidget(value_, 1);
    }

    void setValue(const ComposedText& value) { value_->setText(value); }
    // VALUE translated when TRANSLATE, else as it is.
    void setValue(const QString& value, bool translate) {
        setValue(translate ? ComposedText(value) : ComposedText().addValue(value));
    }

  private:
    AppText* value_;
};

// The placeholders are recognised by their text alone, so a profile's value with the same wording
// is translated too.
ComposedText extensionValue(const QString& value) {
    const bool placeholder =
        value == BrowserExtensionService::kUnknownVersion || value == BrowserExtensionService::kArchiveName;
    return placeholder ? ComposedText(value) : ComposedText().addValue(value);
}

BrowserExtensionDetails::BrowserExtensionDetails(QWidget* parent) : QWidget(parent) {
    auto* details = columnLayout(this, 8, {0, 0, 6, 0});
    name_ = new AppText(QString(), semibold(18), this);
    name_->setObjectName(QStringLiteral("extensionName"));
    details->addWidget(name_);
    browser_ = new ExtensionFact(QStringLiteral("Браузер"), this);
    version_ = new ExtensionFact(QStringLiteral("Версия"), this);
    publisher_ = new ExtensionFact(QStringLiteral("Издатель"), this);
    state_ = new ExtensionFact(QStringLiteral("Состояние"), this);
    // The same for every extension, so it is set once here and showExtension() never touches it.
    auto* source = new ExtensionFact(QStringLiteral("Источник"), this);
    source->setValue(QStringLiteral("Профиль браузера"), true);
    trust_ = new ExtensionFact(QStringLiteral("Доверие"), this);
    modified_ = new ExtensionFact(QStringLiteral("Манифест изменён"), this);
    // The order of this list is the order on screen.
    for (QWidget* fact :
         {static_cast<QWidget*>(browser_), static_cast<QWidget*>(version_), static_cast<QWidget*>(publisher_),
          static_cast<QWidget*>(state_), static_cast<QWidget*>(source), static_cast<QWidget*>(trust_),
          static_cast<QWidget*>(modified_)}) {
        details->addWidget(fact);
    }
    details->addWidget(new AppText(QStringLiteral("Идентификатор"), muted(12), this));
    id_ = new QLabel(this);
    id_->setObjectName(QStringLiteral("extensionId"));
    id_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    id_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    id_->setWordWrap(true);
    details->addWidget(id_);
    details->addWidget(new AppText(QStringLiteral("Разрешения"), muted(12), this));
    // This text and the chips below stand for the same section; showExtension() makes one of them
    // visible at a time.
    noPermissions_ = new AppText(QStringLiteral("Разрешения не прочитаны из манифеста."), muted(11), this);
    details->addWidget(noPermissions_);
    permissions_ = new PermissionChips(this);
    details->addWidget(permissions_);
    note_ = new AppText(QString(), muted(11), this);
    details->addWidget(note_);
    // Appends to the layout built so far, so the place of this call puts the buttons between the
    // note and the closing notice.
    buildButtons();
    details->addWidget(new AppText(
        QStringLiteral(
            "Kalvor не меняет профиль браузера напрямую и не удаляет расширения без подтверждения."),
        muted(11), this));
    details->addStretch(1);
}

void BrowserExtensionDetails::buildButtons() {
    manager_ = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("open_in_new"),
                                QStringLiteral("Открыть страницу расширений"), this);
    manager_->setObjectName(QStringLiteral("managerButton"));
    connect(manager_, &QAbstractButton::clicked, this, &BrowserExtensionDetails::managerRequested);
    layout()->addWidget(manager_);
    // Keeps the button at its own width instead of the full column. It has to follow addWidget(),
    // because the layout looks the widget up among its items.
    layout()->setAlignment(manager_, Qt::AlignLeft);
    store_ = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("storefront"),
                              QStringLiteral("Открыть официальный магазин"), this);
    store_->setObjectName(QStringLiteral("storeButton"));
    connect(store_, &QAbstractButton::clicked, this, &BrowserExtensionDetails::storeRequested);
    layout()->addWidget(store_);
    layout()->setAlignment(store_, Qt::AlignLeft);
}

void BrowserExtensionDetails::showExtension(const BrowserExtension& extension) {
    name_->setText(extensionValue(extension.name));
    browser_->setValue(extension.browser, false);
    version_->setValue(extensionValue(extension.version));
    const bool unnamed = extension.publisher.isEmpty();
    // One flag does two jobs: it picks the substitute text and has it translated, while a real
    // publisher is shown unchanged.
    publisher_->setValue(unnamed ? QStringLiteral("Не указан") : extension.publisher, unnamed);
    state_->setValue(extension.state, true);
    trust_->setValue(extension.trust, true);
    // A time of 0 or less counts as unknown and hides the line rather than showing a date around
    // 1970; the old value then stays in the hidden line.
    modified_->setVisible(extension.modifiedAtMs >= 1);
    if (extension.modifiedAtMs >= 1)
        modified_->setValue(
            ComposedText().addDateTime(QDateTime::fromMSecsSinceEpoch(extension.modifiedAtMs)));
    id_->setText(extension.extensionId);
    noPermissions_->setVisible(extension.permissions.isEmpty());
    permissions_->setVisible(!extension.permissions.isEmpty());
    permissions_->setChips(extension.permissions);
    // The browser's name goes in as a value between two phrases, so that they can be translated
    // without it.
    note_->setText(ComposedText(QStringLiteral("Откроется штатная страница расширений "))
                       .addValue(extension.browser)
                       .add(QStringLiteral(". Отключение или удаление выполняется только после "
                                           "вашего подтверждения в браузере.")));
    // Offered only when the extension is marked as from the official store and there is an address
    // to open.
    store_->setVisible(extension.officialStore && !extension.storeUrl.isEmpty());
}
