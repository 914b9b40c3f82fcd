/*
 * Builds the first-run dialog from two panels side by side: a painted brand panel of fixed width
 * and a panel of questions that takes the rest. The switches keep their own state, which is read
 * once, when the start button is pressed. Both buttons only emit signals; the dialog does not
 * close itself on them, so whoever shows it must finish it. Small helpers in the anonymous
 * namespace make the text styles, the switches and the option rows.
 */
#include "shell/welcome_dialog.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include "l10n/app_locale_scope.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/brand_logo.h"
#include "ui/components/translation_binding.h"

namespace {

constexpr int kBrandPanelWidth = 340;
const QColor kBrandAccent(0x16, 0xB9, 0xF4);

// A switch that follows its clicks: the dialog reads the answers only when
// one of its buttons is pressed.
ToggleSwitch* answerSwitch(QWidget* parent) {
    // Each switch starts switched on. Its request signal is connected to its own setOn, so a click
    // takes effect without the dialog's help.
    auto* toggle = new ToggleSwitch(parent);
    toggle->setOn(true);
    QObject::connect(toggle, &ToggleSwitch::toggleRequested, toggle, &ToggleSwitch::setOn);
    return toggle;
}

// Without a colour the style carries none, which the titles use; the brand texts pass theirs.
// Letter spacing may be negative: the large name uses -0.8, the line under it 7.
TextStyle styled(qreal size, QFont::Weight weight, std::optional<QColor> colour = std::nullopt,
                 qreal letterSpacing = 0) {
    TextStyle style;
    style.fontSize = size;
    style.weight = weight;
    style.colour = colour;
    style.letterSpacing = letterSpacing;
    return style;
}

// A text of the brand panel: its colour is chosen for the panel's own ground.
TextStyle onBrandPanel(TextStyle style) {
    // Works on a copy, so the style passed in stays unchanged.
    style.readableOnTheme = false;
    return style;
}

// The brand panel's background: a deep blue gradient in both themes.
class BrandPanel : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Runs from corner to corner of the current rectangle and covers all of it, so nothing
        // needs to be drawn beneath.
        QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
        gradient.setColorAt(0, QColor(0x06, 0x1A, 0x33));
        gradient.setColorAt(1, QColor(0x0B, 0x3A, 0x66));
        painter.fillRect(rect(), gradient);
    }
};

// A title, a subtitle under it and a switch at the right.
QWidget* optionRow(const QString& title, const QString& subtitle, QAbstractButton* toggle, QWidget* parent) {
    // The texts take the stretch, which pushes the switch to the right edge.
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 10, 0, 10);
    layout->setSpacing(16);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(3);
    texts->addWidget(new AppText(title, styled(15, QFont::DemiBold), row));
    texts->addWidget(new AppText(subtitle, muted(13), row));
    layout->addLayout(texts, 1);
    // The switch was created as a child of the whole panel; from here the row owns it and deletes
    // it.
    toggle->setParent(row);
    layout->addWidget(toggle, 0, Qt::AlignVCenter);
    return row;
}

}  // namespace

WelcomeDialog::WelcomeDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("welcomeDialog"));
    setModal(true);
    setFixedSize(kSize);
    // The title is set inside the binding, so it is translated for this widget each time the
    // callback runs.
    bindTranslation(this, [this] {
        setWindowTitle(AppLocaleScope::translate(this, QStringLiteral("Добро пожаловать")));
    });
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Only the question panel has a stretch factor, so it gets the width left beside the 340
    // pixels of the brand panel.
    row->addWidget(brandPanel());
    row->addWidget(questionPanel(), 1);
}

QWidget* WelcomeDialog::brandPanel() {
    auto* panel = new BrandPanel(this);
    panel->setFixedWidth(kBrandPanelWidth);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(0);
    // Together with the equal stretch at the end, this centres the contents vertically.
    column->addStretch(1);
    column->addWidget(new ApplicationIcon(132, panel), 0, Qt::AlignHCenter);
    column->addSpacing(24);
    column->addWidget(new AppText(QStringLiteral("Kalvor"),
                                  onBrandPanel(styled(44, QFont::Medium, QColor(Qt::white), -0.8)), panel),
                      0, Qt::AlignHCenter);
    column->addSpacing(4);
    column->addWidget(new AppText(QStringLiteral("RAVIROV"),
                                  onBrandPanel(styled(13, QFont::Medium, kBrandAccent, 7)), panel),
                      0, Qt::AlignHCenter);
    column->addSpacing(22);
    auto* tagline = new AppText(QStringLiteral("Безопасное обслуживание компьютера"),
                                onBrandPanel(styled(14, QFont::Normal, QColor(0xC9, 0xD8, 0xEA))), panel);
    // The tagline is added without a layout alignment, so it spans the column's 340 - 64 = 276
    // pixels and has to centre its text itself. The items above it are centred as whole widgets.
    tagline->setAlignment(Qt::AlignHCenter);
    column->addWidget(tagline);
    column->addStretch(1);
    return panel;
}

// Creates the switches and buttons that the click handler at the end relies on, so the connections
// come last.
QWidget* WelcomeDialog::questionPanel() {
    auto* panel = new QWidget(this);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(44, 44, 44, 32);
    column->setSpacing(0);

    auto* badge = new AppText(QStringLiteral("ПЕРВЫЙ ЗАПУСК · ШАГ 1 ИЗ 1"),
                              styled(11, QFont::DemiBold, kBrandAccent, 1.2), panel);
    badge->setObjectName(QStringLiteral("welcomeBadge"));
    column->addWidget(badge, 0, Qt::AlignLeft);
    column->addSpacing(14);
    column->addWidget(new AppText(QStringLiteral("Добро пожаловать"), styled(30, QFont::DemiBold), panel));
    column->addSpacing(8);
    column->addWidget(
        new AppText(QStringLiteral("Настройте безопасный первый запуск. Все параметры можно изменить позже."),
                    muted(14), panel));
    column->addSpacing(22);

    // Shown switched on and disabled, as information only: it is not kept in a member and is not
    // part of the answers sent.
    auto* safeMode = answerSwitch(panel);
    safeMode->setEnabled(false);
    // Kept in a member, like the notifications switch, because the start handler reads it after
    // this method has returned.
    autoCheck_ = answerSwitch(panel);
    autoCheck_->setObjectName(QStringLiteral("autoCheckSwitch"));
    notifications_ = answerSwitch(panel);
    notifications_->setObjectName(QStringLiteral("notificationsSwitch"));
    column->addWidget(optionRow(QStringLiteral("Безопасный режим"),
                                QStringLiteral("Предпросмотр обязателен перед каждой очисткой"), safeMode,
                                panel));
    column->addWidget(optionRow(QStringLiteral("Автоматическая проверка"),
                                QStringLiteral("Проверить систему после запуска"), autoCheck_, panel));
    column->addWidget(optionRow(QStringLiteral("Уведомления"),
                                QStringLiteral("Сообщать о результатах и рекомендациях"), notifications_,
                                panel));
    // Takes up the spare height, which keeps the buttons at the bottom.
    column->addStretch(1);

    auto* skip = new QPushButton(panel);
    skip->setObjectName(QStringLiteral("skipButton"));
    skip->setFlat(true);
    skip->setCursor(Qt::PointingHandCursor);
    // The binding belongs to the button it captures, not to the dialog.
    bindTranslation(skip, [skip] {
        skip->setText(AppLocaleScope::translate(skip, QStringLiteral("Пропустить настройку")));
    });
    skip_ = skip;
    start_ = new ActionButton(ActionButton::Kind::Filled, QStringLiteral("search"),
                              QStringLiteral("Начать проверку"), panel);
    start_->setObjectName(QStringLiteral("startButton"));
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(skip_);
    buttons->addStretch(1);
    buttons->addWidget(start_);
    column->addLayout(buttons);

    // Skipping sends no answers, so the positions of the switches are ignored.
    connect(skip_, &QAbstractButton::clicked, this, &WelcomeDialog::skipRequested);
    connect(start_, &QAbstractButton::clicked, this, [this] {
        // The two values are positional: automatic check first, then notifications. Both are of
        // the same type, so swapping them would still compile.
        emit startRequested({autoCheck_->isOn(), notifications_->isOn()});
    });
    return panel;
}
