/*
 * Builds the two dialogs around a system tool's run: one shows its progress while it works, the
 * other its result. The progress dialog isn't told of changes; it shares a SystemToolProgress with
 * its creator and rereads it on each timer tick and language change. The result dialog is drawn
 * from a finished result, whose flags pick the title, pill and colour. It runs no repair itself
 * and answers through accept or reject. Composed texts are kept as pieces and joined again when
 * the language changes, while tool output stays as written.
 */
#include "ui/pages/tools/system_tool_dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <nlohmann/json.hpp>

#include "l10n/app_locale_scope.h"
#include "ui/components/accent_colours.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/box_layouts.h"
#include "ui/components/material_icon_view.h"
#include "ui/components/notice_box.h"
#include "ui/components/status_pill.h"
#include "ui/components/translation_binding.h"
#include "ui/components/transparent_scroll.h"

namespace {

using nlohmann::json;

// This width is for the whole dialog, so the side margins of 24 leave 572 for its column;
// kProgressWidth is for the content inside the margins.
constexpr int kResultDialogWidth = 620;
constexpr int kProgressWidth = 420;

// Translation by the label itself is off because shownIn() already gives the finished text. The
// binding holds its own copy of TEXT, so the pieces can be joined again for another language.
AppText* composedLine(const ComposedText& text, const TextStyle& style, QWidget* parent) {
    auto* label = new AppText(QString(), style, parent);
    label->setTranslate(false);
    bindTranslation(label, [label, text] { label->setText(text.shownIn(label)); });
    return label;
}

// An unknown or empty stage falls back to the general word, so the line never starts with a raw
// stage name.
QString stageLabel(const QString& stage) {
    if (stage == QLatin1String("preparing")) return QStringLiteral("Подготовка");
    if (stage == QLatin1String("verifying")) return QStringLiteral("Проверка");
    if (stage == QLatin1String("executing")) return QStringLiteral("Выполнение");
    if (stage == QLatin1String("completed")) return QStringLiteral("Завершение");
    return QStringLiteral("Выполняется");
}

bool isRepairCommand(const QString& command) { return command.endsWith(QLatin1String("_repair")); }

// A disk record's value as text; none when missing, null or blank.
std::optional<QString> presentText(const json& disk, const char* key) {
    const auto value = disk.find(key);
    if (value == disk.end() || value->is_null()) return std::nullopt;
    // Numbers and other types are shown as JSON writes them, so 512 becomes "512". Trimming only
    // decides whether the text is blank; the value comes back with its spaces.
    const QString text = value->is_string() ? QString::fromStdString(value->get<std::string>())
                                            : QString::fromStdString(value->dump());
    if (text.trimmed().isEmpty()) return std::nullopt;
    return text;
}

// The fraction is cut off, not rounded: 41.9 gives 41. A number sent as a string gives none, as do
// null and a missing key.
std::optional<qint64> wholeNumber(const json& disk, const char* key) {
    const auto value = disk.find(key);
    if (value == disk.end() || !value->is_number()) return std::nullopt;
    return static_cast<qint64>(std::trunc(value->get<double>()));
}

// A value from the tool goes in as it is, while the fallback is source text for translation.
void addValueOr(ComposedText& text, const std::optional<QString>& value, const QString& otherwise) {
    if (value) {
        text.addValue(*value);
    } else {
        text.add(otherwise);
    }
}

// Names each missing field in words. A record with only the name A and the size 512 gives "A · тип
// не определён", then "Состояние: состояние не передано. Рабочий статус: нет данных.", then
// "Объём: 512." and the closing line on temperature and wear.
void smartDiskSummary(ComposedText& text, const json& disk) {
    addValueOr(text, presentText(disk, "name"), QStringLiteral("Накопитель"));
    text.add(QStringLiteral(" · "));
    addValueOr(text, presentText(disk, "media_type"), QStringLiteral("тип не определён"));
    text.addValue(QStringLiteral("\n")).add(QStringLiteral("Состояние: "));
    addValueOr(text, presentText(disk, "health_status"), QStringLiteral("состояние не передано"));
    text.add(QStringLiteral(". Рабочий статус: "));
    addValueOr(text, presentText(disk, "operational_status"), QStringLiteral("нет данных"));
    text.addValue(QStringLiteral(".\n")).add(QStringLiteral("Объём: "));
    addValueOr(text, presentText(disk, "size"), QStringLiteral("размер не передан"));
    text.addValue(QStringLiteral("."));
    const std::optional<qint64> temperature = wholeNumber(disk, "temperature_celsius");
    const std::optional<qint64> wear = wholeNumber(disk, "wear_percent");
    if (temperature) {
        text.addValue(QStringLiteral("\n")).add(QStringLiteral("Температура: "));
        text.addValue(QString::number(*temperature) + QStringLiteral(" °C."));
    }
    if (wear) {
        text.addValue(QStringLiteral("\n")).add(QStringLiteral("Износ: "));
        text.addValue(QString::number(*wear) + QStringLiteral("%."));
    }
    // Tests whether the readings exist, not their values: a wear of 0 is shown as "Износ: 0%." and
    // keeps this line away.
    if (!temperature && !wear) {
        text.addValue(QStringLiteral("\n")).add(QStringLiteral("Температуру и износ контроллер не передал."));
    }
}

// Turns the JSON of read_smart into sentences, taking either an array of disks or an object with
// an array under "items". Text that can't be parsed gets its own message; other valid JSON leaves
// the list empty and ends in the message on missing SMART data.
ComposedText smartResult(const QString& summary) {
    // With false as the last argument a parse error gives a discarded value instead of an
    // exception.
    const json parsed = json::parse(summary.toStdString(), nullptr, false);
    if (parsed.is_discarded()) {
        return ComposedText(QStringLiteral(
            "Проверка завершена. Windows не передала понятные данные о состоянии накопителей."));
    }
    json list = json::array();
    if (parsed.is_array()) {
        list = parsed;
    } else if (parsed.is_object() && parsed.contains("items") && parsed.at("items").is_array()) {
        list = parsed.at("items");
    }
    ComposedText text;
    // Does two jobs: it puts a blank line between disks but not before the first, and if still
    // true after the loop, no disk was written. An array such as [null, 5] ends that way, since
    // entries that aren't objects are skipped.
    bool first = true;
    for (const json& disk : list) {
        if (!disk.is_object()) continue;
        if (!first) text.addValue(QStringLiteral("\n\n"));
        first = false;
        smartDiskSummary(text, disk);
    }
    if (first) {
        return ComposedText(QStringLiteral(
            "Windows не передала доступные SMART-параметры. Это не означает неисправность накопителя."));
    }
    return text;
}

// Builds a folded section whose toggle shows or hides the details. The hidden label and the right
// arrow must match the toggle's unchecked start, because toggled fires only on a change.
QWidget* technicalSection(const SystemToolExecutionResult& result, QWidget* parent) {
    auto* section = new QWidget(parent);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    auto* toggle = new QToolButton(section);
    toggle->setObjectName(QStringLiteral("technicalToggle"));
    toggle->setCheckable(true);
    toggle->setAutoRaise(true);
    toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle->setArrowType(Qt::RightArrow);
    bindTranslation(toggle, [toggle] {
        toggle->setText(AppLocaleScope::translate(toggle, QStringLiteral("Технические сведения")));
    });
    column->addWidget(toggle, 0, Qt::AlignLeft);
    auto* details = new QLabel(section);
    details->setObjectName(QStringLiteral("technicalDetails"));
    details->setWordWrap(true);
    details->setTextInteractionFlags(Qt::TextSelectableByMouse);
    details->setVisible(false);
    ComposedText text;
    text.add(QStringLiteral("Команда: ")).addValue(result.command + QStringLiteral("\n\n"));
    text.add(QStringLiteral("Источник: ")).addValue(result.source + QStringLiteral("\n\n"));
    text.add(QStringLiteral("Код завершения Windows: ")).addValue(QString::number(result.exitCode));
    text.add(QStringLiteral("\n0 означает, что команда выполнилась; результат проверки описан выше."));
    // A blank report leaves out its heading too.
    if (!result.technicalDetails.trimmed().isEmpty()) {
        text.addValue(QStringLiteral("\n\n")).add(QStringLiteral("Отчёт Windows:\n"));
        text.addValue(result.technicalDetails);
    }
    bindTranslation(details, [details, text] { details->setText(text.shownIn(details)); });
    column->addWidget(details);
    QObject::connect(toggle, &QToolButton::toggled, details, [toggle, details](bool open) {
        details->setVisible(open);
        toggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    });
    return section;
}

QPushButton* textButton(const QString& sourceText, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setFlat(true);
    bindTranslation(button,
                    [button, sourceText] { button->setText(AppLocaleScope::translate(button, sourceText)); });
    return button;
}

}  // namespace

// A steady clock doesn't jump when the system time is set, so the elapsed time can't run
// backwards.
ElapsedClock steadyElapsedClock() {
    return [] { return std::chrono::steady_clock::now(); };
}

// The start time is read through the member clock_, since the parameter has been moved from by
// then; this needs clock_ declared before startedAt_ in the class, as members are initialised in
// that order. CLOCK must hold a callable, and PROGRESS must not be null, as refresh() dereferences
// it.
SystemToolProgressDialog::SystemToolProgressDialog(const SystemToolPlan& plan,
                                                   std::shared_ptr<const SystemToolProgress> progress,
                                                   ElapsedClock clock, QWidget* parent)
    : QDialog(parent), progress_(std::move(progress)), clock_(std::move(clock)), startedAt_(clock_()) {
    setObjectName(QStringLiteral("systemToolProgressDialog"));
    auto* column = columnLayout(this, 12, {24, 22, 24, 22});
    column->addWidget(new AppText(isRepairCommand(plan.command) ? QStringLiteral("Исправление выполняется")
                                                                : QStringLiteral("Проверка выполняется"),
                                  semibold(18), this));
    auto* content = new QWidget(this);
    content->setFixedWidth(kProgressWidth);
    auto* inner = columnLayout(content, 10);
    // The bridge's Russian title, translated whole.
    auto* title = new AppText(plan.title, TextStyle{}, content);
    inner->addWidget(title);
    bar_ = new QProgressBar(content);
    bar_->setTextVisible(false);
    bar_->setFixedHeight(6);
    inner->addWidget(bar_);
    stage_ = new AppText(QString(), TextStyle{}, content);
    stage_->setObjectName(QStringLiteral("progressStage"));
    stage_->setTranslate(false);
    inner->addWidget(stage_);
    elapsed_ = new AppText(QString(), muted(12), content);
    elapsed_->setObjectName(QStringLiteral("progressElapsed"));
    elapsed_->setTranslate(false);
    inner->addWidget(elapsed_);
    note_ = new AppText(QString(), muted(12), content);
    inner->addWidget(note_);
    column->addWidget(content);
    // Bound only after the bar and labels exist, since refresh() writes to them.
    bindTranslation(this, [this] { refresh(); });
    // The timer keeps the elapsed time moving even while the tool reports nothing new.
    timer_.setInterval(kRedrawInterval);
    connect(&timer_, &QTimer::timeout, this, &SystemToolProgressDialog::refresh);
    timer_.start();
}

// Below a minute the seconds are counted in a sentence, so 45 gives "45 сек."; from 60 on they
// become minutes and two-digit seconds, so 125 gives "2:05". Hours aren't split off: 3725 gives
// "62:05".
SentenceTemplate SystemToolProgressDialog::elapsedText(std::chrono::seconds elapsed) {
    const qint64 seconds = elapsed.count();
    if (seconds < 60) return SentenceTemplate::counted(QStringLiteral("{count} сек."), QString(), seconds);
    return SentenceTemplate::plain(QString::number(seconds / 60) + QLatin1Char(':') +
                                   QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0')));
}

QString SystemToolProgressDialog::elapsedShown() const { return elapsed_->displayedText(); }

// Rewrites what can change, from the shared progress and the clock. Without a percent the range of
// 0 to 0 makes the bar a busy one, so the range is set back to 0 to 100 whenever a percent is
// there.
void SystemToolProgressDialog::refresh() {
    const SystemToolProgress& progress = *progress_;
    if (progress.percent) {
        bar_->setRange(0, 100);
        bar_->setValue(*progress.percent);
    } else {
        bar_->setRange(0, 0);
    }
    stage_->setText(ComposedText(stageLabel(progress.stage))
                        .addValue(QStringLiteral(": "))
                        .add(progress.message)
                        .shownIn(stage_));
    // The cast drops fractions of a second. At 40 percent after 75 seconds the line reads
    // "Выполнено: 40% · 1:15", and without a percent after 45 seconds "Выполняется: 45 сек.".
    const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(clock_() - startedAt_);
    ComposedText line;
    if (progress.percent) {
        line.add(QStringLiteral("Выполнено: "))
            .addValue(QString::number(*progress.percent) + QStringLiteral("% · "));
    } else {
        line.add(QStringLiteral("Выполняется: "));
    }
    line.add(elapsedText(elapsed));
    elapsed_->setText(line.shownIn(elapsed_));
    note_->setText(
        progress.percent
            ? QStringLiteral("Процент получен из защищённого канала Windows. Итог и код завершения будут "
                             "показаны здесь.")
            : QStringLiteral(
                  "Windows выполняет команду в защищённом режиме. Окно терминала не будет открыто; "
                  "процент появится только если Windows передаст его в защищённом канале."));
}

// The order of the tests decides: found issues come before success and restart, so a successful
// check that found something is amber, not green. A restart counts only with success, so a failed
// run that asks for one still gets the error look.
SystemToolResultDialog::Look SystemToolResultDialog::lookOf(const SystemToolExecutionResult& result) {
    const bool repair = isRepairCommand(result.command);
    if (result.issuesFound) {
        return {QStringLiteral("Проверка обнаружила проблему"), QStringLiteral("ТРЕБУЕТ ВНИМАНИЯ"),
                accent::amber, QStringLiteral("warning")};
    }
    if (result.success && result.requiresRestart()) {
        return {QStringLiteral("Требуется перезагрузка Windows"), QStringLiteral("ПЕРЕЗАГРУЗИТЕ WINDOWS"),
                accent::amber, QStringLiteral("restart_alt")};
    }
    if (result.success) {
        return {repair ? QStringLiteral("Исправление завершено") : QStringLiteral("Проверка завершена"),
                repair ? QStringLiteral("ИСПРАВЛЕНО") : QStringLiteral("ГОТОВО"), accent::statusGreen,
                QStringLiteral("check_circle")};
    }
    return {repair ? QStringLiteral("Исправление завершилось с ошибкой")
                   : QStringLiteral("Проверка завершилась с ошибкой"),
            QStringLiteral("НЕ ЗАВЕРШЕНО"), accent::red, QStringLiteral("error")};
}

// Only the summary of read_smart is put into sentences; others lose just their outer blanks.
ComposedText SystemToolResultDialog::primaryResult(const SystemToolExecutionResult& result) {
    if (result.command == QLatin1String("read_smart")) return smartResult(result.summary);
    // Tool output is shown as the tool wrote it.
    return ComposedText().addValue(result.summary.trimmed());
}

// Title, scrolled body and buttons are stacked in that order, with the buttons outside the scroll
// area so a long report can't push them away. The offerRepair flag adds both the explanation and
// the repair button.
SystemToolResultDialog::SystemToolResultDialog(const SystemToolExecutionResult& result, bool offerRepair,
                                               QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("systemToolResultDialog"));
    setFixedWidth(kResultDialogWidth);
    const Look look = lookOf(result);
    auto* outer = columnLayout(this, 12, {24, 22, 24, 18});
    auto* title = new AppText(look.title, semibold(18), this);
    title->setObjectName(QStringLiteral("resultTitle"));
    outer->addWidget(title);

    auto* body = new QWidget();
    auto* column = columnLayout(body, 12);
    auto* header = rowLayout(nullptr, 10);
    auto* icon = new MaterialIconView(look.icon, 26, body);
    icon->setColour(look.colour);
    header->addWidget(icon);
    // The bridge's Russian title, translated whole.
    auto* toolTitle = new AppText(result.title, TextStyle{}, body);
    header->addWidget(toolTitle, 1);
    header->addWidget(new StatusPill(look.pill, look.colour, QString(), true, body));
    column->addLayout(header);

    // A blank result would leave an empty box, so a notice to repeat the check later takes its
    // place.
    const ComposedText primary = primaryResult(result);
    auto* primaryText = composedLine(
        primary.source().trimmed().isEmpty()
            ? ComposedText(
                  QStringLiteral("Windows не вернула текстовый результат. Повторите проверку позже."))
            : primary,
        TextStyle{}, nullptr);
    primaryText->setObjectName(QStringLiteral("primaryResult"));
    column->addWidget(new NoticeBox(QStringLiteral("description"), look.colour, primaryText, body));
    // Tested apart from lookOf(), where found issues hide the restart: a successful result with
    // both keeps the warning title and still gets this notice.
    if (result.success && result.requiresRestart()) {
        auto* restart = new AppText(QStringLiteral(
            "Windows завершила операцию, но её результат будет применён только после перезагрузки. "
            "Сохраните работу и перезапустите компьютер самостоятельно."));
        column->addWidget(new NoticeBox(QStringLiteral("restart_alt"), accent::amber, restart, body));
    }
    if (offerRepair) {
        column->addWidget(new AppText(
            QStringLiteral(
                "Исправление не запускалось автоматически. Перед запуском Kalvor покажет отдельный "
                "подтверждённый план и запросит права администратора."),
            muted(12), body));
    }
    column->addWidget(technicalSection(result, body));
    column->addStretch(1);
    auto* scroll = transparentScroll(body, this);
    scroll->setMinimumHeight(300);
    outer->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* close = textButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    connect(close, &QAbstractButton::clicked, this, &QDialog::reject);
    buttons->addWidget(close);
    if (offerRepair) {
        auto* repair = new ActionButton(ActionButton::Kind::Filled, QStringLiteral("build"),
                                        QStringLiteral("Исправить проблемы"), this);
        repair->setObjectName(QStringLiteral("repairButton"));
        // Accepting only closes the dialog with the answer that a repair is wanted; closing it by
        // the other button rejects.
        connect(repair, &QAbstractButton::clicked, this, &QDialog::accept);
        buttons->addWidget(repair);
    }
    outer->addLayout(buttons);
}
