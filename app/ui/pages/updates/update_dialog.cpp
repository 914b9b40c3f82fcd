#include "ui/pages/updates/update_dialog.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "domain/updates/application_version.h"
#include "domain/updates/update_failures.h"
#include "domain/updates/update_service.h"
#include "l10n/app_locale_scope.h"
#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/busy_spinner.h"
#include "ui/components/material_icon_view.h"
#include "ui/components/material_icons.h"
#include "ui/components/translation_binding.h"

namespace {

const QColor kGreen(0x22, 0xC7, 0x79);
const QColor kBlue(0x2F, 0x9C, 0xFF);
const QColor kAmber(0xFF, 0xB2, 0x3D);
constexpr int kWidth = 540;
constexpr int kCornerRadius = 10;

const char* const kSourceText = "sourceText";

// A button whose Russian source text is shown translated, also after a
// language change; the source may change at any time.
void setSourceText(QAbstractButton* button, const QString& text) {
    button->setProperty(kSourceText, text);
    button->setText(AppLocaleScope::translate(button, text));
}

QPushButton* translatedButton(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(parent);
    setSourceText(button, text);
    bindTranslation(button, [button] {
        button->setText(AppLocaleScope::translate(button, button->property(kSourceText).toString()));
    });
    return button;
}

// An icon in a circle tinted with its colour.
class IconBadge : public QWidget {
  public:
    IconBadge(const QString& icon, const QColor& colour, int size, QWidget* parent)
        : QWidget(parent), icon_(icon), colour_(colour) {
        setFixedSize(size, size);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(colour_, 0.14));
        painter.drawEllipse(QRectF(rect()));
        const qreal inset = width() * 0.24;
        MaterialIcons::paint(painter, QRectF(rect()).adjusted(inset, inset, -inset, -inset), icon_, colour_);
    }

  private:
    QString icon_;
    QColor colour_;
};

// One assurance line: a green tick and its text.
class UpdateCheck : public QWidget {
  public:
    UpdateCheck(const ComposedText& text, QWidget* parent) : QWidget(parent) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        auto* tick = new MaterialIconView(QStringLiteral("check_circle"), 16, this);
        tick->setColour(kGreen);
        row->addWidget(tick, 0, Qt::AlignTop);
        auto* line = new AppText(QString(), muted(12), this);
        line->setTranslate(false);
        bindTranslation(line, [line, text] { line->setText(text.shownIn(line)); });
        row->addWidget(line, 1);
    }
};

}  // namespace

// A tile with its label in small muted type over its value.
class UpdateMetric : public QWidget {
  public:
    UpdateMetric(const QString& icon, const QString& label, const QString& value, const QColor& colour,
                 QWidget* parent)
        : QWidget(parent), colour_(colour) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(14, 12, 14, 12);
        column->setSpacing(4);
        auto* top = new QHBoxLayout();
        top->setSpacing(6);
        auto* iconView = new MaterialIconView(icon, 15, this);
        iconView->setColour(colour);
        top->addWidget(iconView);
        auto* labelText = new AppText(label, muted(11), this);
        labelText->setSingleLine();
        top->addWidget(labelText, 1);
        column->addLayout(top);
        TextStyle valueStyle;
        valueStyle.fontSize = 15;
        valueStyle.weight = QFont::DemiBold;
        value_ = new AppText(value, valueStyle, this);
        value_->setSingleLine();
        value_->setObjectName(QStringLiteral("metricValue"));
        column->addWidget(value_);
    }

    // Versions are shown as they are; only texts are translated.
    void setValue(const QString& value, bool translate) {
        value_->setTranslate(translate);
        value_->setText(value);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(withOpacity(colour_, 0.25), 1));
        painter.setBrush(withOpacity(colour_, 0.07));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius, kCornerRadius);
    }

  private:
    QColor colour_;
    AppText* value_;
};

// The status of the attempt: a spinner or an icon beside the message, on a
// tinted box.
class UpdateStatusBox : public QWidget {
  public:
    explicit UpdateStatusBox(QWidget* parent) : QWidget(parent) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(14, 12, 14, 12);
        row->setSpacing(10);
        spinner_ = new BusySpinner(20, this);
        icon_ = new MaterialIconView(QStringLiteral("info"), 20, this);
        message_ = new AppText(QString(), this);
        message_->setObjectName(QStringLiteral("statusMessage"));
        message_->setTranslate(false);
        bindTranslation(message_, [this] { message_->setText(text_.shownIn(message_)); });
        row->addWidget(spinner_, 0, Qt::AlignVCenter);
        row->addWidget(icon_, 0, Qt::AlignVCenter);
        row->addWidget(message_, 1);
    }

    void show(const QColor& tint, bool busy, const QString& icon, const ComposedText& message) {
        tint_ = tint;
        spinner_->setColour(tint);
        spinner_->setVisible(busy);
        icon_->setVisible(!busy);
        icon_->setName(icon);
        icon_->setColour(tint);
        text_ = message;
        message_->setText(text_.shownIn(message_));
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(withOpacity(tint_, 0.35), 1));
        painter.setBrush(withOpacity(tint_, 0.10));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius, kCornerRadius);
    }

  private:
    QColor tint_ = kBlue;
    ComposedText text_;
    BusySpinner* spinner_;
    MaterialIconView* icon_;
    AppText* message_;
};

UpdateDialogState UpdateDialogState::initial() {
    UpdateDialogState state;
    state.latestVersion = QString::fromLatin1(applicationVersion);
    state.message = ComposedText(QStringLiteral("Проверяем актуальную версию…"));
    return state;
}

namespace {

QWidget* header(QToolButton* crossButton, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(new IconBadge(QStringLiteral("update"), kBlue, 44, row));
    auto* titles = new QVBoxLayout();
    titles->setSpacing(2);
    TextStyle titleStyle;
    titleStyle.fontSize = 17;
    titleStyle.weight = QFont::DemiBold;
    titles->addWidget(new AppText(QStringLiteral("Обновление Kalvor Ravirov"), titleStyle, row));
    titles->addWidget(new AppText(QStringLiteral("Проверка версии на официальном сервере"), muted(12), row));
    layout->addLayout(titles, 1);
    layout->addWidget(crossButton, 0, Qt::AlignTop);
    return row;
}

}  // namespace

UpdateDialog::UpdateDialog(const UpdateService& service, std::optional<UpdateInfo> prepared, QWidget* parent)
    : QDialog(parent), service_(service) {
    setModal(true);
    setFixedWidth(kWidth);
    bindTranslation(this, [this] {
        setWindowTitle(AppLocaleScope::translate(this, QStringLiteral("Обновление Kalvor Ravirov")));
    });
    const QString host = service_.server().host;

    crossButton_ = new QToolButton(this);
    crossButton_->setObjectName(QStringLiteral("crossButton"));
    crossButton_->setAutoRaise(true);
    connect(crossButton_, &QToolButton::clicked, this, &UpdateDialog::reject);

    auto* metrics = new QHBoxLayout();
    metrics->setSpacing(12);
    auto* installed = new UpdateMetric(QStringLiteral("verified_user"), QStringLiteral("Установлена версия"),
                                       QString(), kBlue, this);
    installed->setValue(QString::fromUtf8(applicationVersionLabel), false);
    metrics->addWidget(installed, 1);
    latestMetric_ = new UpdateMetric(QStringLiteral("new_releases"), QStringLiteral("Последняя версия"),
                                     QString(), kGreen, this);
    latestMetric_->setObjectName(QStringLiteral("latestVersion"));
    metrics->addWidget(latestMetric_, 1);

    statusBox_ = new UpdateStatusBox(this);

    progressRow_ = new QWidget(this);
    auto* progressLayout = new QVBoxLayout(progressRow_);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    progressLayout->setSpacing(4);
    progressBar_ = new QProgressBar(progressRow_);
    progressBar_->setTextVisible(false);
    progressBar_->setFixedHeight(8);
    progressPercent_ = new AppText(QString(), muted(11), progressRow_);
    progressPercent_->setTranslate(false);
    progressPercent_->setObjectName(QStringLiteral("progressPercent"));
    progressPercent_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    progressLayout->addWidget(progressBar_);
    progressLayout->addWidget(progressPercent_);

    auto* checks = new QVBoxLayout();
    checks->setSpacing(6);
    checks->addWidget(
        new UpdateCheck(ComposedText(QStringLiteral("Загрузка выполняется только с ")).addValue(host), this));
    for (const QString& line :
         {QStringLiteral("Размер файла сверяется с манифестом"),
          QStringLiteral("SHA-256 проверяется до открытия установщика"),
          QStringLiteral("Установка запускается только после подтверждения пользователя")}) {
        checks->addWidget(new UpdateCheck(ComposedText(line), this));
    }

    closeButton_ = translatedButton(QStringLiteral("Закрыть"), this);
    closeButton_->setObjectName(QStringLiteral("closeButton"));
    connect(closeButton_, &QPushButton::clicked, this, &UpdateDialog::reject);
    mainButton_ = translatedButton(QString(), this);
    mainButton_->setObjectName(QStringLiteral("mainButton"));
    mainButton_->setDefault(true);
    connect(mainButton_, &QPushButton::clicked, this, [this] {
        if (!state_.newer) {
            check();
        } else if (state_.download) {
            installAndRestart();
        } else {
            downloadAndVerify();
        }
    });
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(closeButton_);
    buttons->addStretch(1);
    buttons->addWidget(mainButton_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 20, 22, 20);
    layout->setSpacing(16);
    layout->addWidget(header(crossButton_, this));
    layout->addLayout(metrics);
    layout->addWidget(statusBox_);
    layout->addWidget(progressRow_);
    layout->addLayout(checks);
    layout->addLayout(buttons);
    layout->addStretch(1);

    if (prepared) {
        state_.checking = false;
        showResult(*prepared);
        render();
    } else {
        check();
    }
}

void UpdateDialog::showState(const UpdateDialogState& state) {
    state_ = state;
    render();
}

void UpdateDialog::check() {
    if (state_.downloading) return;
    runCheck();
}

void UpdateDialog::downloadAndVerify() {
    if (!state_.info || !state_.newer || state_.downloading) return;
    runDownload();
}

void UpdateDialog::installAndRestart() {
    if (!state_.download || state_.downloading) return;
    const QString file = state_.download->file;
    try {
        if (service_.install(*state_.download)) return;
        state_.message =
            ComposedText(QStringLiteral("Не удалось запустить обновление. Файл сохранён: ")).addValue(file);
    } catch (const CodedError& error) {
        state_.message = ComposedText()
                             .addWithValues(error.message(), {service_.server().host})
                             .addValue(QStringLiteral("\n\n"))
                             .add(QStringLiteral("Файл сохранён: "))
                             .addValue(file);
    }
    render();
}

QCoro::Task<> UpdateDialog::runCheck() {
    const QPointer<UpdateDialog> self(this);
    state_.checking = true;
    state_.download.reset();
    state_.progress = 0;
    state_.message = ComposedText(QStringLiteral("Проверяем актуальную версию…"));
    render();
    try {
        const UpdateInfo info = co_await service_.check();
        if (!self || closed_) co_return;
        state_.checking = false;
        showResult(info);
    } catch (const CodedError& error) {
        if (!self || closed_) co_return;
        state_.checking = false;
        state_.newer = false;
        state_.info.reset();
        // A failure that already says the check failed is not prefixed again.
        const QString failed = QStringLiteral("Не удалось проверить обновления.");
        ComposedText message =
            error.message().startsWith(failed) ? ComposedText() : ComposedText(failed + QLatin1Char(' '));
        state_.message = message.addWithValues(error.message(), {service_.server().host});
    }
    render();
}

QCoro::Task<> UpdateDialog::runDownload() {
    const QPointer<UpdateDialog> self(this);
    state_.downloading = true;
    state_.progress = 0;
    state_.message = ComposedText(QStringLiteral("Загружаем обновление с "))
                         .addValue(service_.server().host)
                         .add(QStringLiteral("…"));
    render();
    const auto progress = [self](qint64 received, qint64 total) {
        if (!self) return;
        self->state_.progress = total > 0 ? double(received) / double(total) : 0;
        self->render();
    };
    try {
        UpdateDownload download = co_await service_.download(*state_.info, progress);
        if (!self || closed_) co_return;
        state_.downloading = false;
        state_.progress = 1;
        state_.download = std::move(download);
        state_.message =
            ComposedText(QStringLiteral("Обновление загружено. Размер и SHA-256 совпадают с манифестом."));
    } catch (const CodedError& error) {
        if (!self || closed_) co_return;
        state_.downloading = false;
        state_.progress = 0;
        state_.download.reset();
        state_.message = ComposedText(QStringLiteral("Обновление заблокировано. "))
                             .addWithValues(error.message(), {service_.server().host});
    }
    render();
}

void UpdateDialog::showResult(const UpdateInfo& info) {
    state_.latestVersion = info.version;
    state_.newer = info.newer;
    state_.info = info;
    state_.message = info.newer
                         ? ComposedText(QStringLiteral("Доступна версия "))
                               .addValue(info.version)
                               .add(QStringLiteral(". Файл будет загружен и проверен внутри приложения."))
                         : ComposedText(QStringLiteral("Установлена актуальная версия Kalvor Ravirov."));
}

void UpdateDialog::render() {
    crossButton_->setEnabled(!state_.downloading);
    closeButton_->setEnabled(!state_.downloading);
    if (state_.checking) {
        latestMetric_->setValue(QStringLiteral("Проверка…"), true);
    } else {
        latestMetric_->setValue(state_.latestVersion, false);
    }

    const QColor tint = (state_.download || state_.newer) ? kGreen : (state_.checking ? kBlue : kAmber);
    const QString icon = state_.download
                             ? QStringLiteral("verified")
                             : (state_.newer ? QStringLiteral("new_releases") : QStringLiteral("info"));
    statusBox_->show(tint, state_.checking || state_.downloading, icon, state_.message);

    progressRow_->setVisible(state_.downloading);
    if (state_.progress == 0) {
        progressBar_->setRange(0, 0);
    } else {
        progressBar_->setRange(0, 1000);
        progressBar_->setValue(int(std::lround(std::clamp(state_.progress, 0.0, 1.0) * 1000)));
    }
    const long percent = std::clamp(std::lround(state_.progress * 100), 0L, 100L);
    progressPercent_->setText(QString::number(percent) + QLatin1Char('%'));
    renderMainButton();
}

void UpdateDialog::renderMainButton() {
    if (!state_.newer) {
        setSourceText(mainButton_, QStringLiteral("Проверить снова"));
        mainButton_->setEnabled(!state_.checking);
    } else if (!state_.download) {
        setSourceText(mainButton_, QStringLiteral("Скачать и проверить"));
        mainButton_->setEnabled(!state_.downloading);
    } else {
        setSourceText(mainButton_, QStringLiteral("Установить и перезапустить"));
        mainButton_->setEnabled(!state_.downloading);
    }
    renderIcons();
}

void UpdateDialog::renderIcons() {
    const QColor colour = palette().color(QPalette::ButtonText);
    crossButton_->setIcon(MaterialIcons::icon(QStringLiteral("close"), colour, 18));
    const QString mainIcon = !state_.newer      ? QStringLiteral("refresh")
                             : !state_.download ? QStringLiteral("download")
                                                : QStringLiteral("restart_alt");
    mainButton_->setIcon(MaterialIcons::icon(mainIcon, colour, 18));
}

void UpdateDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange && mainButton_ != nullptr) renderIcons();
    QDialog::changeEvent(event);
}

void UpdateDialog::reject() {
    if (state_.downloading) return;
    QDialog::reject();
}

void UpdateDialog::closeEvent(QCloseEvent* event) {
    if (state_.downloading) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void UpdateDialog::done(int result) {
    closed_ = true;
    QDialog::done(result);
}
