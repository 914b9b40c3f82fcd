/*
 * Draws an update session and turns clicks into its next step: check, then download and verify,
 * then install. A click calls the session, the session emits changed, and render reads the whole
 * state again to set the tiles, the status box, the progress row and the buttons. The click
 * handler, the label and the icon of the main button each work out the stage from the same two
 * fields, newer and download, so they have to change together. Closing is refused during a
 * download, and done closes the session before the dialog ends.
 */
#include "ui/pages/updates/update_dialog.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "domain/updates/application_version.h"
#include "l10n/app_locale_scope.h"
#include "ui/components/accent_colours.h"
#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/box_layouts.h"
#include "ui/components/busy_spinner.h"
#include "ui/components/material_icon_view.h"
#include "ui/components/material_icons.h"
#include "ui/components/tinted_icon.h"
#include "ui/components/translation_binding.h"

namespace {

constexpr int kWidth = 540;
constexpr int kCornerRadius = 10;

// Name of the dynamic property that holds a button's untranslated text.
const char* const kSourceText = "sourceText";

// A button whose Russian source text is shown translated, also after a
// language change; the source may change at any time.
void setSourceText(QAbstractButton* button, const QString& text) {
    // The source stays on the button itself, so a later language change translates the latest text
    // and not the one the button was made with.
    button->setProperty(kSourceText, text);
    button->setText(AppLocaleScope::translate(button, text));
}

QPushButton* translatedButton(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(parent);
    setSourceText(button, text);
    // Reads the property at each run instead of capturing TEXT: the main button is made with an
    // empty text and gets its real one from renderMainButton.
    bindTranslation(button, [button] {
        button->setText(AppLocaleScope::translate(button, button->property(kSourceText).toString()));
    });
    return button;
}

// One assurance line: a green tick and its text.
class UpdateCheck : public QWidget {
  public:
    UpdateCheck(const ComposedText& text, QWidget* parent) : QWidget(parent) {
        auto* row = rowLayout(this, 8);
        auto* tick = new MaterialIconView(QStringLiteral("check_circle"), 16, this);
        tick->setColour(accent::green);
        row->addWidget(tick, 0, Qt::AlignTop);
        // The label's own translation is off because the callback hands it a text already composed
        // for the language; a value inside it, such as the host, must stay as it is.
        auto* line = new AppText(QString(), muted(12), this);
        line->setTranslate(false);
        bindTranslation(line, [line, text] { line->setText(text.shownIn(line)); });
        row->addWidget(line, 1);
    }
};

// WIDGET's rounded box: TINT's border and fill at their opacities.
void paintTintedBox(QWidget* widget, const QColor& tint, qreal borderOpacity, qreal fillOpacity) {
    // A painter on a widget works only during its paint event, so this is called from paintEvent
    // alone.
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(withOpacity(tint, borderOpacity), 1));
    painter.setBrush(withOpacity(tint, fillOpacity));
    // A 1 pixel pen is centred on the outline, so the box is moved in by half a pixel to keep the
    // border inside the widget. A widget of 100 by 40 gets a box from 0.5 to 99.5 across and 0.5
    // to 39.5 down; without this, half of the line would be cut off.
    painter.drawRoundedRect(QRectF(widget->rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius,
                            kCornerRadius);
}

}  // namespace

// A tile with its label in small muted type over its value.
class UpdateMetric : public QWidget {
  public:
    UpdateMetric(const QString& icon, const QString& label, const QString& value, const QColor& colour,
                 QWidget* parent)
        : QWidget(parent), colour_(colour) {
        auto* column = columnLayout(this, 4, {14, 12, 14, 12});
        auto* top = rowLayout(nullptr, 6);
        iconView_ = new MaterialIconView(icon, 15, this);
        iconView_->setColour(colour);
        top->addWidget(iconView_);
        auto* labelText = new AppText(label, muted(11), this);
        labelText->setSingleLine();
        top->addWidget(labelText, 1);
        column->addLayout(top);
        value_ = new AppText(value, semibold(15), this);
        value_->setSingleLine();
        value_->setObjectName(QStringLiteral("metricValue"));
        column->addWidget(value_);
    }

    // Versions are shown as they are; only texts are translated. COLOUR tints
    // the tile by what the value means.
    void setValue(const QString& value, bool translate, const QColor& colour) {
        // The flag is set before the text, so the new text arrives under its own rule. The
        // latest-version tile needs this as it switches between a translated word and a bare
        // version.
        value_->setTranslate(translate);
        value_->setText(value);
        colour_ = colour;
        iconView_->setColour(colour);
        // Border and fill are painted from colour_, so a new colour needs a repaint even when the
        // text stays the same.
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override { paintTintedBox(this, colour_, 0.25, 0.07); }

  private:
    QColor colour_;
    MaterialIconView* iconView_;
    AppText* value_;
};

// The status of the attempt: a spinner or an icon beside the message, on a
// tinted box.
class UpdateStatusBox : public QWidget {
  public:
    explicit UpdateStatusBox(QWidget* parent) : QWidget(parent) {
        auto* row = rowLayout(this, 10, {14, 12, 14, 12});
        spinner_ = new BusySpinner(20, this);
        icon_ = new MaterialIconView(QStringLiteral("info"), 20, this);
        message_ = new AppText(QString(), this);
        message_->setObjectName(QStringLiteral("statusMessage"));
        message_->setTranslate(false);
        // Captures the box and not a text: each call of show replaces text_, and a language change
        // has to compose the newest message.
        bindTranslation(message_, [this] { message_->setText(text_.shownIn(message_)); });
        row->addWidget(spinner_, 0, Qt::AlignVCenter);
        row->addWidget(icon_, 0, Qt::AlignVCenter);
        row->addWidget(message_, 1);
    }

    // Sets the whole look in one call. The name hides QWidget::show(), so a call without arguments
    // does not compile on this type.
    void show(const QColor& tint, bool busy, const QString& icon, const ComposedText& message) {
        tint_ = tint;
        spinner_->setColour(tint);
        // Spinner and icon exclude each other. The icon still gets its name and colour while
        // hidden, so the two never depend on the order of calls.
        spinner_->setVisible(busy);
        icon_->setVisible(!busy);
        icon_->setName(icon);
        icon_->setColour(tint);
        // Kept as well as shown, since the translation callback composes the message again from
        // text_.
        text_ = message;
        message_->setText(text_.shownIn(message_));
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override { paintTintedBox(this, tint_, 0.35, 0.10); }

  private:
    QColor tint_ = accent::blue;
    ComposedText text_;
    BusySpinner* spinner_;
    MaterialIconView* icon_;
    AppText* message_;
};

namespace {

// The tint and icon of the status box: blue while working, green for what
// went well, amber for a check that failed, red for a blocked update.
struct StatusLook {
    QColor tint;
    QString icon;
};

// The switch has no default label, so a compiler that checks enum switches can point out a step
// added later. The two failures leave it by break and share the red look at the end.
StatusLook statusLook(UpdateStep step) {
    switch (step) {
        case UpdateStep::checking:
        case UpdateStep::downloading:
            // render asks for the spinner while the session checks or downloads, so here the tint
            // matters and the icon stays hidden.
            return {accent::blue, QStringLiteral("info")};
        case UpdateStep::current:
            return {accent::green, QStringLiteral("check_circle")};
        case UpdateStep::available:
            return {accent::green, QStringLiteral("new_releases")};
        case UpdateStep::verified:
            return {accent::green, QStringLiteral("verified")};
        case UpdateStep::checkFailed:
            return {accent::amber, QStringLiteral("warning")};
        case UpdateStep::downloadFailed:
        case UpdateStep::installFailed:
            break;
    }
    return {accent::red, QStringLiteral("error")};
}

// The cross button is made by the dialog, which keeps the pointer to enable it and redraw its
// icon; this function only places it in the row.
QWidget* header(QToolButton* crossButton, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = rowLayout(row, 12);
    layout->addWidget(
        new TintedIcon(QStringLiteral("update"), accent::blue, 44, TintedIcon::Shape::Circle, row));
    auto* titles = columnLayout(nullptr, 2);
    titles->addWidget(new AppText(QStringLiteral("Обновление Kalvor Ravirov"), semibold(17), row));
    titles->addWidget(new AppText(QStringLiteral("Проверка версии на официальном сервере"), muted(12), row));
    layout->addLayout(titles, 1);
    layout->addWidget(crossButton, 0, Qt::AlignTop);
    return row;
}

}  // namespace

// The session is created before any widget, as the texts below need its host, and the dialog is
// its Qt parent, so both are deleted together. All widgets have to exist before the last lines,
// where the first check or render touches them.
UpdateDialog::UpdateDialog(const UpdateService& service, std::optional<UpdateInfo> prepared, QWidget* parent)
    : QDialog(parent), session_(new UpdateSession(service, std::move(prepared), this)) {
    setModal(true);
    setFixedWidth(kWidth);
    bindTranslation(this, [this] {
        setWindowTitle(AppLocaleScope::translate(this, QStringLiteral("Обновление Kalvor Ravirov")));
    });
    const QString host = session_->host();

    crossButton_ = new QToolButton(this);
    crossButton_->setObjectName(QStringLiteral("crossButton"));
    crossButton_->setAutoRaise(true);
    connect(crossButton_, &QToolButton::clicked, this, &UpdateDialog::reject);

    auto* metrics = rowLayout(nullptr, 12);
    auto* installed = new UpdateMetric(QStringLiteral("verified_user"), QStringLiteral("Установлена версия"),
                                       QString(), accent::blue, this);
    // The installed version cannot change while the dialog is open, so it is set once and no
    // member points to this tile. It goes through setValue to switch translation off.
    installed->setValue(QString::fromUtf8(applicationVersionLabel), false, accent::blue);
    metrics->addWidget(installed, 1);
    latestMetric_ = new UpdateMetric(QStringLiteral("new_releases"), QStringLiteral("Последняя версия"),
                                     QString(), accent::green, this);
    latestMetric_->setObjectName(QStringLiteral("latestVersion"));
    metrics->addWidget(latestMetric_, 1);

    statusBox_ = new UpdateStatusBox(this);

    // Bar and percentage share one parent, so a single setVisible in render shows or hides both.
    progressRow_ = new QWidget(this);
    auto* progressLayout = columnLayout(progressRow_, 4);
    progressBar_ = new QProgressBar(progressRow_);
    progressBar_->setTextVisible(false);
    progressBar_->setFixedHeight(8);
    progressPercent_ = new AppText(QString(), muted(11), progressRow_);
    progressPercent_->setTranslate(false);
    progressPercent_->setObjectName(QStringLiteral("progressPercent"));
    progressPercent_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    progressLayout->addWidget(progressBar_);
    progressLayout->addWidget(progressPercent_);

    auto* checks = columnLayout(nullptr, 6);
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
    // Made without a text; renderMainButton gives it the label of the current stage.
    mainButton_ = translatedButton(QString(), this);
    mainButton_->setObjectName(QStringLiteral("mainButton"));
    mainButton_->setDefault(true);
    // The stage is read at the moment of the click. Without a newer version the click checks, with
    // one but no file it downloads, and with a file it installs. A failed download that leaves
    // newer set and download empty is therefore tried again by the same button.
    connect(mainButton_, &QPushButton::clicked, session_, [this] {
        if (!state().newer) {
            session_->check();
        } else if (state().download) {
            session_->installAndRestart();
        } else {
            session_->downloadAndVerify();
        }
    });
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(closeButton_);
    buttons->addStretch(1);
    buttons->addWidget(mainButton_);

    auto* layout = columnLayout(this, 16, {22, 20, 22, 20});
    layout->addWidget(header(crossButton_, this));
    layout->addLayout(metrics);
    layout->addWidget(statusBox_);
    layout->addWidget(progressRow_);
    layout->addLayout(checks);
    layout->addLayout(buttons);
    layout->addStretch(1);

    // Connected before the check starts, so no change is missed. With a prepared result there is
    // nothing to run and no signal to wait for, so render is called directly to fill the widgets.
    connect(session_, &UpdateSession::changed, this, &UpdateDialog::render);
    if (state().checking()) {
        session_->check();
    } else {
        render();
    }
}

// Returns the composed text and not a finished string, so the status box can show it again in
// another language. Versions, host and file path go in as values and stay untranslated.
ComposedText UpdateDialog::message() const {
    const UpdateSessionState& state = this->state();
    const QString host = session_->host();
    switch (state.step) {
        case UpdateStep::checking:
            return ComposedText(QStringLiteral("Проверяем актуальную версию…"));
        case UpdateStep::current:
            return ComposedText(QStringLiteral("Установлена актуальная версия Kalvor Ravirov."));
        case UpdateStep::available:
            return ComposedText(QStringLiteral("Доступна версия "))
                .addValue(state.latestVersion)
                .add(QStringLiteral(". Файл будет загружен и проверен внутри приложения."));
        case UpdateStep::checkFailed: {
            // A failure that already says the check failed is not prefixed again.
            const QString failed = QStringLiteral("Не удалось проверить обновления.");
            // The comparison is made on the Russian source texts, before translation, so it does
            // not depend on the interface language. The joining space belongs to the prefix and is
            // left out with it.
            ComposedText message =
                state.failure.startsWith(failed) ? ComposedText() : ComposedText(failed + QLatin1Char(' '));
            return message.addWithValues(state.failure, {host});
        }
        case UpdateStep::downloading:
            return ComposedText(QStringLiteral("Загружаем обновление с "))
                .addValue(host)
                .add(QStringLiteral("…"));
        case UpdateStep::downloadFailed:
            return ComposedText(QStringLiteral("Обновление заблокировано. "))
                .addWithValues(state.failure, {host});
        case UpdateStep::verified:
            return ComposedText(
                QStringLiteral("Обновление загружено. Размер и SHA-256 совпадают с манифестом."));
        case UpdateStep::installFailed: {
            // The file is optional in the state, so it is tested before its path is read; without
            // one the message ends with an empty path.
            const QString file = state.download ? state.download->file : QString();
            if (state.failure.isEmpty()) {
                return ComposedText(QStringLiteral("Не удалось запустить обновление. Файл сохранён: "))
                    .addValue(file);
            }
            // The failure comes first, then a blank line, then where the file is kept. The line
            // breaks are added as a value because they are not a text to translate.
            return ComposedText()
                .addWithValues(state.failure, {host})
                .addValue(QStringLiteral("\n\n"))
                .add(QStringLiteral("Файл сохранён: "))
                .addValue(file);
        }
    }
    // Reached only by a value outside the listed steps.
    return ComposedText();
}

// Sets each part from the state alone and keeps nothing from the previous run, so it may be called
// at any time and repeated.
void UpdateDialog::render() {
    // Disabling the buttons only shows the rule. Escape and the window frame do not pass through
    // them, so reject and closeEvent test the download again.
    crossButton_->setEnabled(!state().downloading());
    closeButton_->setEnabled(!state().downloading());
    if (state().checking()) {
        latestMetric_->setValue(QStringLiteral("Проверка…"), true, accent::blue);
    } else if (state().step == UpdateStep::checkFailed) {
        // No version is known after a failed check, whatever an earlier one found.
        latestMetric_->setValue(QStringLiteral("Нет данных"), true, accent::amber);
    } else {
        latestMetric_->setValue(state().latestVersion, false, accent::green);
    }
    const StatusLook look = statusLook(state().step);
    statusBox_->show(look.tint, state().checking() || state().downloading(), look.icon, message());

    progressRow_->setVisible(state().downloading());
    // A range from 0 to 0 turns QProgressBar into a busy indicator, which is shown until the first
    // progress above zero arrives.
    if (state().progress == 0) {
        progressBar_->setRange(0, 0);
    } else {
        // The range has to be set back, or the bar would stay a busy indicator. A thousand steps
        // move it more smoothly than the label: progress 0.4567 gives 457 on the bar and 46% below
        // it, and 1.2 is held at 1000 and 100%.
        progressBar_->setRange(0, 1000);
        progressBar_->setValue(int(std::lround(std::clamp(state().progress, 0.0, 1.0) * 1000)));
    }
    // Rounded to the nearest whole number, so 0.996 already reads 100% while the bar stands at
    // 996.
    const long percent = std::clamp(std::lround(state().progress * 100), 0L, 100L);
    progressPercent_->setText(QString::number(percent) + QLatin1Char('%'));
    renderMainButton();
}

// Makes the same tests in the same order as the click handler, so the label names what a click
// will do. The button is disabled only while its kind of work runs; after a check that found
// nothing newer it stays usable for another one.
void UpdateDialog::renderMainButton() {
    if (!state().newer) {
        setSourceText(mainButton_, QStringLiteral("Проверить снова"));
        mainButton_->setEnabled(!state().checking());
    } else if (!state().download) {
        setSourceText(mainButton_, QStringLiteral("Скачать и проверить"));
        mainButton_->setEnabled(!state().downloading());
    } else {
        setSourceText(mainButton_, QStringLiteral("Установить и перезапустить"));
        mainButton_->setEnabled(!state().downloading());
    }
    // The icon depends on the stage too, so it is set with each new label.
    renderIcons();
}

void UpdateDialog::renderIcons() {
    const QColor colour = palette().color(QPalette::ButtonText);
    crossButton_->setIcon(MaterialIcons::icon(QStringLiteral("close"), colour, 18));
    // The third place that derives the stage from newer and download.
    const QString mainIcon = !state().newer      ? QStringLiteral("refresh")
                             : !state().download ? QStringLiteral("download")
                                                 : QStringLiteral("restart_alt");
    mainButton_->setIcon(MaterialIcons::icon(mainIcon, colour, 18));
}

void UpdateDialog::changeEvent(QEvent* event) {
    // A palette change can arrive while the constructor is still building. The main button is made
    // after the cross button and starts as null, so once it is set both buttons used by
    // renderIcons exist.
    if (event->type() == QEvent::PaletteChange && mainButton_ != nullptr) renderIcons();
    QDialog::changeEvent(event);
}

void UpdateDialog::reject() {
    // The cross, the close button and Escape all arrive here. Returning without the base call
    // leaves the dialog open and the session running.
    if (state().downloading()) return;
    QDialog::reject();
}

void UpdateDialog::closeEvent(QCloseEvent* event) {
    if (state().downloading()) {
        // A close event starts out accepted, so returning without ignore() would let the window
        // close during the download.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void UpdateDialog::done(int result) {
    // QDialog::reject and accept both end in done, which makes this the common place to close the
    // session. It comes before the base call, so code that reacts to the finished signal finds the
    // session already closed.
    session_->close();
    QDialog::done(result);
}
