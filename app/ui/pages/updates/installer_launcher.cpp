#include "ui/pages/updates/installer_launcher.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "domain/updates/installer_files.h"
#include "domain/updates/installer_launch_target.h"
#include "platform/flushed_file.h"
#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/brand_logo.h"
#include "ui/components/busy_spinner.h"
#include "ui/components/material_icon_view.h"
#include "ui/components/material_icons.h"
#include "ui/components/status_pill.h"
#include "ui/components/z_card.h"

namespace {

const QColor kGreen(0x22, 0xC7, 0x79);
const QColor kBlue(0x2F, 0x9C, 0xFF);
const QColor kAmber(0xFF, 0xB2, 0x3D);
const QColor kRed(0xFF, 0x53, 0x53);
constexpr int kNarrowWidth = 820;
constexpr qreal kDimmedOpacity = 0.42;

const QString kNotPrepared = QStringLiteral("Не удалось подготовить установку. Запустите Setup ещё раз.");
const QString kStillRunning = QStringLiteral("Установка всё ещё выполняется. Не закрывайте это окно.");
const QString kNotStarted = QStringLiteral(
    "Программа установлена, но не запустилась. Откройте её через меню «Пуск» или из выбранной папки.");

// The launcher has no language scope: its texts are shown as written.
AppText* russianText(const QString& text, const TextStyle& style, QWidget* parent) {
    auto* result = new AppText(text, style, parent);
    result->setTranslate(false);
    return result;
}

TextStyle weighted(qreal size, QFont::Weight weight, std::optional<QColor> colour = std::nullopt) {
    TextStyle style;
    style.fontSize = size;
    style.weight = weight;
    style.colour = colour;
    return style;
}

QWidget* brandHeader(const QString& subtitle, QWidget* trailing, QWidget* parent) {
    auto* header = new QWidget(parent);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    row->addWidget(new ApplicationIcon(48, header));
    auto* titles = new QVBoxLayout();
    titles->setSpacing(2);
    titles->addWidget(russianText(QStringLiteral("Kalvor Ravirov"), weighted(20, QFont::DemiBold), header));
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
    static QWidget* content(const QString& title, const QString& text, bool recommended) {
        auto* body = new QWidget();
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        auto* top = new QHBoxLayout();
        top->addWidget(russianText(title, weighted(16, QFont::DemiBold), body));
        top->addStretch(1);
        if (recommended)
            top->addWidget(new StatusPill(QStringLiteral("Рекомендуется"), kGreen, QString(), false));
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
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 2, 0, 2);
        row->setSpacing(10);
        box_ = new QCheckBox(this);
        QObject::connect(box_, &QCheckBox::clicked, this, [set = std::move(set)](bool on) { set(on); });
        row->addWidget(box_);
        row->addWidget(russianText(text, TextStyle(), this), 1);
        dimming_ = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(dimming_);
    }

    void show(bool on, bool active) {
        box_->setChecked(on);
        dimming_->setOpacity(active ? 1.0 : kDimmedOpacity);
        setAttribute(Qt::WA_TransparentForMouseEvents, !active);
    }

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) toggle_();
    }

  private:
    std::function<void()> toggle_;
    QCheckBox* box_;
    QGraphicsOpacityEffect* dimming_;
};

// The installation's progress: a rounded bar, green once completed.
class InstallerProgressBar : public QWidget {
  public:
    explicit InstallerProgressBar(QWidget* parent) : QWidget(parent) { setFixedHeight(8); }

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
        if (value_ <= 0) return;
        painter.setBrush(colour_);
        painter.drawRoundedRect(QRectF(0, 0, qMax(height() * 1.0, width() * value_), height()), radius,
                                radius);
    }

  private:
    double value_ = 0;
    QColor colour_ = kBlue;
};

InstallerLauncherEnvironment InstallerLauncherEnvironment::ofThisProcess() {
    InstallerLauncherEnvironment environment;
    environment.startDetached = [](const QString& program, const QStringList& arguments) {
        return QProcess::startDetached(program, arguments);
    };
    environment.exitApplication = [] { QCoreApplication::exit(0); };
    return environment;
}

InstallerLauncher::InstallerLauncher(std::optional<QString> choicesPath, std::optional<QString> progressPath,
                                     InstallerLauncherEnvironment environment, QWidget* parent)
    : QWidget(parent),
      choicesPath_(std::move(choicesPath)),
      progressPath_(std::move(progressPath)),
      environment_(std::move(environment)) {
    setWindowTitle(QStringLiteral("Kalvor Ravirov"));
    setPalette(AppTheme::dark().palette());
    setAutoFillBackground(true);
    setMinimumSize(560, 520);
    resize(900, 600);
    pollTimer_.setInterval(environment_.pollInterval);
    connect(&pollTimer_, &QTimer::timeout, this, &InstallerLauncher::poll);

    screens_ = new QStackedWidget(this);
    screens_->addWidget(buildChoiceScreen());
    screens_->addWidget(buildProgressScreen());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 28, 32, 24);
    layout->addWidget(screens_);
    render();
}

QWidget* InstallerLauncher::buildChoiceScreen() {
    auto* screen = new QWidget(this);
    auto* column = new QVBoxLayout(screen);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    column->addWidget(brandHeader(QStringLiteral("Выберите режим запуска"), nullptr, screen));

    installCard_ = new InstallerModeCard(
        QStringLiteral("Install"),
        QStringLiteral(
            "Полная версия: устанавливает подписанный модуль датчиков CPU, создаёт ярлыки и хранит "
            "настройки в профиле Windows."),
        true, screen);
    installCard_->setObjectName(QStringLiteral("installCard"));
    installCard_->setTapAction([this] { selectMode(true); });
    portableCard_ = new InstallerModeCard(
        QStringLiteral("Portable"),
        QStringLiteral(
            "Демо для знакомства: работает из папки, не ставит драйвер датчиков и не меняет настройки "
            "Windows."),
        false, screen);
    portableCard_->setObjectName(QStringLiteral("portableCard"));
    portableCard_->setTapAction([this] { selectMode(false); });
    modeCards_ = new QBoxLayout(QBoxLayout::LeftToRight);
    modeCards_->setSpacing(14);
    modeCards_->addWidget(installCard_, 1);
    modeCards_->addWidget(portableCard_, 1);
    column->addLayout(modeCards_);

    column->addWidget(
        russianText(QStringLiteral("Параметры запуска"), weighted(14, QFont::DemiBold), screen));
    const std::pair<Option, QString> options[] = {
        {Option::DesktopShortcut, QStringLiteral("Создать ярлык на рабочем столе")},
        {Option::AllUsersShortcuts, QStringLiteral("Создать ярлыки для всех пользователей терминала")},
        {Option::Autostart, QStringLiteral("Запускать вместе с Windows")},
        {Option::ImportSettings, QStringLiteral("Импортировать настройки при наличии")},
    };
    for (const auto& [option, text] : options) {
        auto* row = new InstallerOptionRow(
            text, [this, option = option](bool on) { setOption(option, on); },
            [this, option = option] { toggleOption(option); }, screen);
        optionRows_.append(row);
        column->addWidget(row);
    }

    choiceError_ = russianText(QString(), weighted(12, QFont::Medium, kRed), screen);
    choiceError_->setObjectName(QStringLiteral("choiceError"));
    column->addWidget(choiceError_);
    column->addStretch(1);

    auto* bottom = new QHBoxLayout();
    bottom->setSpacing(10);
    cancelButton_ = new QPushButton(QStringLiteral("Отмена"), screen);
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));
    connect(cancelButton_, &QPushButton::clicked, this, &InstallerLauncher::cancel);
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
    continueButton_->setLayoutDirection(Qt::RightToLeft);
    continueButton_->setMinimumHeight(36);
    connect(continueButton_, &QPushButton::clicked, this, &InstallerLauncher::continueInstallation);
    bottom->addWidget(continueButton_);
    column->addLayout(bottom);
    return screen;
}

QWidget* InstallerLauncher::buildProgressScreen() {
    auto* screen = new QWidget(this);
    auto* column = new QVBoxLayout(screen);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    stateIcon_ = new MaterialIconView(QStringLiteral("install_desktop"), 30, screen);
    column->addWidget(brandHeader(QString(), stateIcon_, screen));
    column->addSpacing(10);
    heading_ = russianText(QString(), weighted(22, QFont::DemiBold), screen);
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

    finishArea_ = new QWidget(screen);
    auto* finishColumn = new QVBoxLayout(finishArea_);
    finishColumn->setContentsMargins(0, 6, 0, 0);
    finishColumn->setSpacing(6);
    startNow_ = new QCheckBox(QStringLiteral("Проверить сейчас"), finishArea_);
    startNow_->setObjectName(QStringLiteral("startNow"));
    connect(startNow_, &QCheckBox::toggled, this, &InstallerLauncher::setStartAfterFinishing);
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
    connect(finishButton_, &QPushButton::clicked, this, &InstallerLauncher::finish);
    finishRow->addWidget(finishButton_, 1);
    finishColumn->addLayout(finishRow);
    column->addWidget(finishArea_);

    progressError_ = russianText(QString(), weighted(12, QFont::Medium, kRed), screen);
    progressError_->setObjectName(QStringLiteral("progressError"));
    column->addWidget(progressError_);
    progressWarning_ = russianText(QString(), weighted(12, QFont::Medium, kAmber), screen);
    progressWarning_->setObjectName(QStringLiteral("progressWarning"));
    column->addWidget(progressWarning_);
    column->addStretch(1);
    return screen;
}

std::optional<QString> InstallerLauncher::effectiveProgressPath() const {
    if (isProgressMode()) return progressPath_;
    if (choicesPath_ && !choicesPath_->isEmpty()) return *choicesPath_ + QStringLiteral(".progress");
    return std::nullopt;
}

bool* InstallerLauncher::optionValue(Option option) {
    switch (option) {
        case Option::DesktopShortcut:
            return &state_.desktopShortcut;
        case Option::AllUsersShortcuts:
            return &state_.allUsersShortcuts;
        case Option::Autostart:
            return &state_.autostart;
        case Option::ImportSettings:
            return &state_.importSettings;
    }
    return nullptr;
}

void InstallerLauncher::selectMode(bool install) {
    state_.installMode = install;
    state_.desktopShortcut = install;
    state_.allUsersShortcuts = false;
    state_.autostart = install;
    state_.importSettings = install;
    render();
}

void InstallerLauncher::setOption(Option option, bool on) {
    if (!state_.installMode) return;
    *optionValue(option) = on;
    render();
}

void InstallerLauncher::toggleOption(Option option) {
    if (!state_.installMode) return;
    bool* value = optionValue(option);
    *value = !*value;
    render();
}

void InstallerLauncher::setStartAfterFinishing(bool on) {
    if (state_.busy) return;
    state_.startAfterFinishing = on;
    render();
}

void InstallerLauncher::continueInstallation() {
    if (state_.busy) return;
    state_.busy = true;
    state_.errorMessage.reset();
    render();
    if (!choicesPath_ || choicesPath_->isEmpty()) {
        state_.busy = false;
        state_.errorMessage = kNotPrepared;
        render();
        return;
    }
    const InstallerChoices choices{state_.installMode, state_.desktopShortcut, state_.allUsersShortcuts,
                                   state_.autostart, state_.importSettings};
    const QString progressFile = *choicesPath_ + QStringLiteral(".progress");
    if (!writeFileFlushed(progressFile, "phase=preparing\n") ||
        !writeFileFlushed(*choicesPath_, choices.fileText())) {
        state_.busy = false;
        state_.errorMessage = kNotPrepared;
        render();
        return;
    }
    state_.showingProgress = true;
    state_.busy = false;
    state_.progressStartedAt = environment_.clock();
    state_.phase = QStringLiteral("preparing");
    state_.progressValue = 0.08;
    render();
    startPolling();
}

void InstallerLauncher::cancel() {
    if (state_.busy) return;
    environment_.exitApplication();
}

void InstallerLauncher::finish() {
    if (!state_.completed || state_.busy) return;
    state_.busy = true;
    render();
    if (state_.startAfterFinishing && !state_.launchTarget.isEmpty()) {
        // Only the installed application itself is started, whatever the file names.
        const bool started = isInstalledApplicationExecutable(state_.launchTarget) &&
                             environment_.startDetached(state_.launchTarget, state_.launchArguments);
        if (!started) {
            state_.busy = false;
            state_.errorMessage = kNotStarted;
            render();
            return;
        }
    }
    environment_.exitApplication();
}

void InstallerLauncher::startPolling() {
    pollTimer_.stop();
    if (!state_.progressStartedAt) state_.progressStartedAt = environment_.clock();
    poll();
    if (!state_.completed && state_.phase != QStringLiteral("failed")) pollTimer_.start();
}

void InstallerLauncher::poll() {
    const auto path = effectiveProgressPath();
    if (!isVisible() || !path) return;
    const auto text = readInstallerProgressFile(*path);
    if (!text) {
        if (state_.progressStartedAt &&
            environment_.clock() - *state_.progressStartedAt > environment_.stillRunningNotice) {
            state_.errorMessage = kStillRunning;
            render();
        }
        return;
    }
    const InstallerProgress progress = parseInstallerProgress(*text);
    state_.phase = progress.phase;
    if (progress.launchTarget) state_.launchTarget = *progress.launchTarget;
    state_.launchArguments = progress.launchArguments;
    state_.completed = progress.completed();
    state_.warningMessage = progress.warningMessage();
    state_.progressValue = progress.completed()                             ? 1.0
                           : progress.failed()                              ? 0.0
                           : progress.phase == QStringLiteral("installing") ? 0.72
                                                                            : 0.16;
    if (progress.failed()) state_.errorMessage = progress.failureMessage();
    if (progress.completed()) {
        state_.errorMessage.reset();
        if (!state_.warningMessage && !state_.autoFinishScheduled) {
            state_.autoFinishScheduled = true;
            QTimer::singleShot(environment_.autoFinishDelay, this, [this] {
                if (isVisible() && state_.completed) finish();
            });
        }
    }
    if (progress.completed() || progress.failed()) pollTimer_.stop();
    render();
}

void InstallerLauncher::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (opened_) return;
    opened_ = true;
    state_.showingProgress = isProgressMode();
    render();
    if (state_.showingProgress) startPolling();
}

void InstallerLauncher::closeEvent(QCloseEvent* event) {
    pollTimer_.stop();
    QWidget::closeEvent(event);
}

void InstallerLauncher::resizeEvent(QResizeEvent* event) {
    modeCards_->setDirection(width() < kNarrowWidth ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    QWidget::resizeEvent(event);
}

void InstallerLauncher::render() {
    screens_->setCurrentIndex(state_.showingProgress ? 1 : 0);
    if (state_.showingProgress) {
        renderProgressScreen();
    } else {
        renderChoiceScreen();
    }
}

void InstallerLauncher::renderChoiceScreen() {
    installCard_->setHighlighted(state_.installMode);
    portableCard_->setHighlighted(!state_.installMode);
    const bool values[] = {state_.desktopShortcut, state_.allUsersShortcuts, state_.autostart,
                           state_.importSettings};
    for (int i = 0; i < optionRows_.size(); ++i) optionRows_[i]->show(values[i], state_.installMode);
    choiceError_->setText(state_.errorMessage.value_or(QString()));
    choiceError_->setVisible(state_.errorMessage.has_value());
    cancelButton_->setEnabled(!state_.busy);
    continueButton_->setEnabled(!state_.busy);
    continueButton_->setText(state_.busy ? QStringLiteral("Подготовка...") : QStringLiteral("Продолжить"));
    continueButton_->setIcon(state_.busy ? QIcon()
                                         : MaterialIcons::icon(QStringLiteral("arrow_forward"),
                                                               palette().color(QPalette::ButtonText), 18));
    continueSpinner_->setVisible(state_.busy);
}

void InstallerLauncher::renderProgressScreen() {
    const bool failed = state_.phase == QStringLiteral("failed");
    const bool installing = state_.phase == QStringLiteral("installing");
    stateIcon_->setName(state_.completed ? QStringLiteral("check_circle")
                                         : QStringLiteral("install_desktop"));
    stateIcon_->setColour(state_.completed ? kGreen : kBlue);
    heading_->setText(state_.completed ? QStringLiteral("Kalvor Ravirov установлен")
                                       : QStringLiteral("Устанавливаем Kalvor Ravirov"));
    line_->setText(state_.completed ? QStringLiteral("Всё готово к первой проверке системы.")
                   : installing
                       ? QStringLiteral("Копируем и проверяем файлы. Это может занять несколько секунд.")
                   : failed ? QStringLiteral("Установка не завершилась.")
                            : QStringLiteral("Подготавливаем защищённую установку."));
    progressBar_->show(state_.progressValue, state_.completed ? kGreen : kBlue);
    progressLabel_->setText(state_.completed ? QStringLiteral("100%")
                            : installing     ? QStringLiteral("Выполняется установка…")
                                             : QStringLiteral("Подготовка…"));
    finishArea_->setVisible(state_.completed);
    startNow_->setChecked(state_.startAfterFinishing);
    startNow_->setEnabled(!state_.busy);
    finishButton_->setEnabled(!state_.busy);
    finishSpinner_->setVisible(state_.busy);
    progressError_->setText(state_.errorMessage.value_or(QString()));
    progressError_->setVisible(state_.errorMessage.has_value());
    progressWarning_->setText(state_.warningMessage.value_or(QString()));
    progressWarning_->setVisible(state_.warningMessage.has_value());
}
