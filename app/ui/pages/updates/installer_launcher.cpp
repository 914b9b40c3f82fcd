/*
 * Shows the installer's window in two screens, one for choosing the mode and options and one for
 * following the installation to its finish. Widgets pass clicks on to the session; the session
 * changes its state and signals it, and render redraws the screen in view from that state. Both
 * screens are built after the session, since their connections need it. The window also tells the
 * session when it is shown, hidden and closed.
 */
#include "ui/pages/updates/installer_launcher.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "ui/components/accent_colours.h"
#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/box_layouts.h"
#include "ui/components/brand_logo.h"
#include "ui/components/busy_spinner.h"
#include "ui/components/material_icon_view.h"
#include "ui/components/material_icons.h"
#include "ui/components/status_pill.h"
#include "ui/components/z_card.h"

namespace {

// Below this width the two mode cards are stacked. The window opens at 900, with the cards side by
// side, and can shrink to 560, where they are stacked.
constexpr int kNarrowWidth = 820;

// The launcher has no language scope: its texts are shown as written.
AppText* russianText(const QString& text, const TextStyle& style, QWidget* parent) {
    auto* result = new AppText(text, style, parent);
    result->setTranslate(false);
    return result;
}

// An error or a warning under the options or the progress, in COLOUR.
TextStyle noticeStyle(const QColor& colour) {
    return TextStyle{.fontSize = 12, .weight = QFont::Medium, .colour = colour};
}

// An empty subtitle adds no line, and a null trailing widget adds nothing on the right. The
// trailing widget may come with another parent, as the progress screen's icon does: adding it to
// the row makes header its parent.
QWidget* brandHeader(const QString& subtitle, QWidget* trailing, QWidget* parent) {
    auto* header = new QWidget(parent);
    auto* row = rowLayout(header, 14);
    row->addWidget(new ApplicationIcon(48, header));
    auto* titles = columnLayout(nullptr, 2);
    titles->addWidget(russianText(QStringLiteral("Kalvor Ravirov"), semibold(20), header));
    if (!subtitle.isEmpty()) titles->addWidget(russianText(subtitle, muted(13), header));
    row->addLayout(titles, 1);
    if (trailing != nullptr) row->addWidget(trailing, 0, Qt::AlignVCenter);
    return header;
}

}  // namespace

// One installation mode to pick; the picked one is highlighted.
class InstallerModeCard : public ZCard {
  public:
    InstallerModeCard(const QString& title, const QString& text, bool recommended, QWidget* parent)
        : ZCard(content(title, text, recommended), parent) {}

  private:
    // Static because it runs before the ZCard base is constructed, when the card's members may not
    // be used yet. body is made without a parent and handed to the ZCard constructor.
    static QWidget* content(const QString& title, const QString& text, bool recommended) {
        auto* body = new QWidget();
        auto* column = columnLayout(body, 8);
        auto* top = new QHBoxLayout();
        top->addWidget(russianText(title, semibold(16), body));
        top->addStretch(1);
        if (recommended)
            top->addWidget(new StatusPill(QStringLiteral("Рекомендуется"), accent::green, QString(), false));
        column->addLayout(top);
        column->addWidget(russianText(text, muted(12), body));
        column->addStretch(1);
        return body;
    }
};

// A launch option: a check box and its text; a click anywhere on the row
// toggles it.
class InstallerOptionRow : public QWidget {
  public:
    InstallerOptionRow(const QString& text, std::function<void(bool)> set, std::function<void()> toggle,
                       QWidget* parent)
        : QWidget(parent), toggle_(std::move(toggle)) {
        auto* row = rowLayout(this, 10, {0, 2, 0, 2});
        box_ = new QCheckBox(this);
        // clicked is not emitted by setChecked, so show() can bring the box into line with the
        // state without calling set again. By the time it fires the box has flipped itself, and on
        // is its new value.
        QObject::connect(box_, &QCheckBox::clicked, this, [set = std::move(set)](bool on) { set(on); });
        row->addWidget(box_);
        row->addWidget(russianText(text, TextStyle(), this), 1);
    }

    // An option that cannot be chosen is disabled: its box and its text take
    // the theme's disabled colours, which stay readable.
    void show(bool on, bool active) {
        box_->setChecked(on);
        // Disabling the row disables the box inside it and keeps mouse events from the row, so the
        // user can reach neither callback of an inactive option. Its tick stays visible.
        setEnabled(active);
    }

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The release must fall inside the row, so a press dragged off it is dropped. A click on
        // the box is taken by the box and does not arrive here; otherwise one click would change
        // the option twice. The row leaves the box alone: the new value comes back through render.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) toggle_();
    }

  private:
    std::function<void()> toggle_;
    QCheckBox* box_;
};

// The installation's progress: a rounded bar, green once completed.
class InstallerProgressBar : public QWidget {
  public:
    explicit InstallerProgressBar(QWidget* parent) : QWidget(parent) { setFixedHeight(8); }

    // Named like QWidget::show, but it stores the value and colour and queues a repaint. It hides
    // the show() without arguments, so visibility has to go through setVisible or a QWidget
    // pointer. Values outside 0 to 1 are pulled in: 1.2 becomes 1.
    void show(double value, const QColor& colour) {
        value_ = std::clamp(value, 0.0, 1.0);
        colour_ = colour;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const qreal radius = height() / 2.0;
        painter.setBrush(withOpacity(AppTheme::of(this).divider, 0.8));
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
        // At zero only the track is drawn; the minimum width below would otherwise leave a dot of
        // colour at the left.
        if (value_ <= 0) return;
        painter.setBrush(colour_);
        // The filled part is at least as wide as it is high, so its round ends keep their shape.
        // In a bar 400 wide and 8 high, 0.01 gives 4 and is raised to 8, while 0.25 gives 100.
        painter.drawRoundedRect(QRectF(0, 0, qMax(height() * 1.0, width() * value_), height()), radius,
                                radius);
    }

  private:
    double value_ = 0;
    QColor colour_ = accent::blue;
};

InstallerLauncher::InstallerLauncher(std::optional<QString> choicesPath, std::optional<QString> progressPath,
                                     InstallerEnvironment environment, QWidget* parent)
    : QWidget(parent),
      session_(new InstallerSession(std::move(choicesPath), std::move(progressPath), std::move(environment),
                                    this)) {
    setWindowTitle(QStringLiteral("Kalvor Ravirov"));
    setPalette(AppTheme::dark().palette());
    setAutoFillBackground(true);
    setMinimumSize(560, 520);
    // The window is not visible yet, so Qt holds the resize event back until it is about to be
    // shown. By then modeCards_, which resizeEvent uses, has been built.
    resize(900, 600);
    connect(session_, &InstallerSession::changed, this, &InstallerLauncher::render);

    screens_ = new QStackedWidget(this);
    // The order sets the indexes that render uses: 0 for the choice, 1 for the progress.
    screens_->addWidget(buildChoiceScreen());
    screens_->addWidget(buildProgressScreen());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 28, 32, 24);
    layout->addWidget(screens_);
    // Fills the texts that the build methods left empty, such as the continue button's, without
    // waiting for a first change.
    render();
}

QWidget* InstallerLauncher::buildChoiceScreen() {
    auto* screen = new QWidget(this);
    auto* column = columnLayout(screen, 18);
    column->addWidget(brandHeader(QStringLiteral("Выберите режим запуска"), nullptr, screen));

    installCard_ = new InstallerModeCard(
        QStringLiteral("Install"),
        QStringLiteral(
            "Полная версия: устанавливает подписанный модуль датчиков CPU, создаёт ярлыки и хранит "
            "настройки в профиле Windows."),
        true, screen);
    installCard_->setObjectName(QStringLiteral("installCard"));
    installCard_->setTapAction([this] { session_->selectMode(true); });
    portableCard_ = new InstallerModeCard(
        QStringLiteral("Portable"),
        QStringLiteral(
            "Демо для знакомства: работает из папки, не ставит драйвер датчиков и не меняет настройки "
            "Windows."),
        false, screen);
    portableCard_->setObjectName(QStringLiteral("portableCard"));
    portableCard_->setTapAction([this] { session_->selectMode(false); });
    modeCards_ = new QBoxLayout(QBoxLayout::LeftToRight);
    modeCards_->setSpacing(14);
    modeCards_->addWidget(installCard_, 1);
    modeCards_->addWidget(portableCard_, 1);
    column->addLayout(modeCards_);

    column->addWidget(russianText(QStringLiteral("Параметры запуска"), semibold(14), screen));
    using Option = InstallerSession::Option;
    // The order must match the values array in renderChoiceScreen, which pairs rows with state by
    // index. Swapping two entries here alone would show one option's tick on the other's row.
    const std::pair<Option, QString> options[] = {
        {Option::DesktopShortcut, QStringLiteral("Создать ярлык на рабочем столе")},
        {Option::AllUsersShortcuts, QStringLiteral("Создать ярлыки для всех пользователей терминала")},
        {Option::Autostart, QStringLiteral("Запускать вместе с Windows")},
        {Option::ImportSettings, QStringLiteral("Импортировать настройки при наличии")},
    };
    for (const auto& [option, text] : options) {
        // Each row gets two callbacks: the box reports the value it now has, while the rest of the
        // row asks the session to flip the one it holds. option is copied into both, as the array
        // it comes from is gone once this method returns.
        auto* row = new InstallerOptionRow(
            text, [this, option = option](bool on) { session_->setOption(option, on); },
            [this, option = option] { session_->toggleOption(option); }, screen);
        optionRows_.append(row);
        column->addWidget(row);
    }

    choiceError_ = russianText(QString(), noticeStyle(accent::red), screen);
    choiceError_->setObjectName(QStringLiteral("choiceError"));
    column->addWidget(choiceError_);
    column->addStretch(1);

    auto* bottom = rowLayout(nullptr, 10);
    cancelButton_ = new QPushButton(QStringLiteral("Отмена"), screen);
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));
    connect(cancelButton_, &QPushButton::clicked, session_, &InstallerSession::cancel);
    bottom->addWidget(cancelButton_);
    bottom->addStretch(1);
    auto* lock = new MaterialIconView(QStringLiteral("lock"), 14, screen);
    lock->setOpacity(0.57);
    bottom->addWidget(lock);
    bottom->addWidget(russianText(QStringLiteral("Режим можно изменить позже"), muted(11), screen));
    bottom->addStretch(1);
    continueSpinner_ = new BusySpinner(16, screen);
    bottom->addWidget(continueSpinner_);
    continueButton_ = new QPushButton(screen);
    continueButton_->setObjectName(QStringLiteral("continueButton"));
    continueButton_->setDefault(true);
    // Reversing the direction puts the arrow after the text instead of before it.
    continueButton_->setLayoutDirection(Qt::RightToLeft);
    continueButton_->setMinimumHeight(36);
    connect(continueButton_, &QPushButton::clicked, session_, &InstallerSession::continueInstallation);
    bottom->addWidget(continueButton_);
    column->addLayout(bottom);
    return screen;
}

QWidget* InstallerLauncher::buildProgressScreen() {
    auto* screen = new QWidget(this);
    auto* column = columnLayout(screen, 14);
    stateIcon_ = new MaterialIconView(QStringLiteral("install_desktop"), 30, screen);
    column->addWidget(brandHeader(QString(), stateIcon_, screen));
    column->addSpacing(10);
    heading_ = russianText(QString(), semibold(22), screen);
    heading_->setObjectName(QStringLiteral("heading"));
    column->addWidget(heading_);
    line_ = russianText(QString(), muted(13), screen);
    line_->setObjectName(QStringLiteral("line"));
    column->addWidget(line_);
    progressBar_ = new InstallerProgressBar(screen);
    column->addWidget(progressBar_);
    progressLabel_ = russianText(QString(), muted(11), screen);
    progressLabel_->setObjectName(QStringLiteral("progressLabel"));
    progressLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    column->addWidget(progressLabel_);

    // Groups what belongs to a finished installation, so renderProgressScreen shows or hides it
    // with one call.
    finishArea_ = new QWidget(screen);
    auto* finishColumn = columnLayout(finishArea_, 6, {0, 6, 0, 0});
    startNow_ = new QCheckBox(QStringLiteral("Проверить сейчас"), finishArea_);
    startNow_->setObjectName(QStringLiteral("startNow"));
    // toggled, unlike clicked, also fires when render calls setChecked with a different value. The
    // session is then handed the value it already holds, and setting the box to that value again
    // emits nothing, so the exchange ends there.
    connect(startNow_, &QCheckBox::toggled, session_, &InstallerSession::setStartAfterFinishing);
    finishColumn->addWidget(startNow_);
    finishColumn->addWidget(
        russianText(QStringLiteral("Откроем Kalvor Ravirov и предложим первую безопасную проверку."),
                    muted(12), finishArea_));
    auto* finishRow = new QHBoxLayout();
    finishSpinner_ = new BusySpinner(16, finishArea_);
    finishRow->addWidget(finishSpinner_);
    finishButton_ = new QPushButton(QStringLiteral("Готово"), finishArea_);
    finishButton_->setObjectName(QStringLiteral("finishButton"));
    finishButton_->setMinimumHeight(38);
    connect(finishButton_, &QPushButton::clicked, session_, &InstallerSession::finish);
    finishRow->addWidget(finishButton_, 1);
    finishColumn->addLayout(finishRow);
    column->addWidget(finishArea_);

    progressError_ = russianText(QString(), noticeStyle(accent::red), screen);
    progressError_->setObjectName(QStringLiteral("progressError"));
    column->addWidget(progressError_);
    progressWarning_ = russianText(QString(), noticeStyle(accent::amber), screen);
    progressWarning_->setObjectName(QStringLiteral("progressWarning"));
    column->addWidget(progressWarning_);
    column->addStretch(1);
    return screen;
}

void InstallerLauncher::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Show and hide events can also come from minimising and restoring the window, so the session
    // may be told more than once.
    session_->setShown(true);
}

void InstallerLauncher::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    session_->setShown(false);
}

void InstallerLauncher::closeEvent(QCloseEvent* event) {
    // The session is stopped before the close goes on. Closing then hides the window, so hideEvent
    // calls setShown(false) on a session that has already been stopped.
    session_->stop();
    QWidget::closeEvent(event);
}

void InstallerLauncher::resizeEvent(QResizeEvent* event) {
    // width() already gives the new size here, so 819 stacks the cards and 820 sets them side by
    // side.
    modeCards_->setDirection(width() < kNarrowWidth ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    QWidget::resizeEvent(event);
}

void InstallerLauncher::render() {
    // Only the screen being raised is redrawn. The other keeps its earlier contents until a switch
    // to it passes through here and refills it.
    screens_->setCurrentIndex(state().showingProgress ? 1 : 0);
    if (state().showingProgress) {
        renderProgressScreen();
    } else {
        renderChoiceScreen();
    }
}

void InstallerLauncher::renderChoiceScreen() {
    installCard_->setHighlighted(state().installMode);
    portableCard_->setHighlighted(!state().installMode);
    const bool values[] = {state().desktopShortcut, state().allUsersShortcuts, state().autostart,
                           state().importSettings};
    // The options can be changed in install mode only. In portable mode the rows are disabled but
    // still show the values the state holds.
    for (int i = 0; i < optionRows_.size(); ++i) optionRows_[i]->show(values[i], state().installMode);
    choiceError_->setText(state().errorMessage.value_or(QString()));
    choiceError_->setVisible(state().errorMessage.has_value());
    // While the session is busy both buttons are disabled, so a second press does not reach it,
    // and the arrow gives way to the spinner beside the button.
    cancelButton_->setEnabled(!state().busy);
    continueButton_->setEnabled(!state().busy);
    continueButton_->setText(state().busy ? QStringLiteral("Подготовка...") : QStringLiteral("Продолжить"));
    continueButton_->setIcon(state().busy ? QIcon()
                                          : MaterialIcons::icon(QStringLiteral("arrow_forward"),
                                                                palette().color(QPalette::ButtonText), 18));
    continueSpinner_->setVisible(state().busy);
}

void InstallerLauncher::renderProgressScreen() {
    // completed is read before the phase below, so a finished installation shows its final texts
    // whatever the phase says. For the line of text, a phase other than these two counts as still
    // preparing.
    const bool failed = state().phase == QStringLiteral("failed");
    const bool installing = state().phase == QStringLiteral("installing");
    stateIcon_->setName(state().completed ? QStringLiteral("check_circle")
                                          : QStringLiteral("install_desktop"));
    stateIcon_->setColour(state().completed ? accent::green : accent::blue);
    heading_->setText(state().completed ? QStringLiteral("Kalvor Ravirov установлен")
                                        : QStringLiteral("Устанавливаем Kalvor Ravirov"));
    line_->setText(state().completed ? QStringLiteral("Всё готово к первой проверке системы.")
                   : installing
                       ? QStringLiteral("Копируем и проверяем файлы. Это может занять несколько секунд.")
                   : failed ? QStringLiteral("Установка не завершилась.")
                            : QStringLiteral("Подготавливаем защищённую установку."));
    // The bar's length comes from progressValue alone. The label gives no number until the
    // installation is completed, when it is a fixed 100%.
    progressBar_->show(state().progressValue, state().completed ? accent::green : accent::blue);
    progressLabel_->setText(state().completed ? QStringLiteral("100%")
                            : installing      ? QStringLiteral("Выполняется установка…")
                                              : QStringLiteral("Подготовка…"));
    finishArea_->setVisible(state().completed);
    startNow_->setChecked(state().startAfterFinishing);
    startNow_->setEnabled(!state().busy);
    finishButton_->setEnabled(!state().busy);
    finishSpinner_->setVisible(state().busy);
    progressError_->setText(state().errorMessage.value_or(QString()));
    progressError_->setVisible(state().errorMessage.has_value());
    // The warning does not depend on the error or on completion, so it can stand beside either of
    // them.
    progressWarning_->setText(state().warningMessage.value_or(QString()));
    progressWarning_->setVisible(state().warningMessage.has_value());
}
