#include "ui/pages/health/system_scan_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "l10n/format_bytes.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/busy_spinner.h"
#include "ui/components/composed_text.h"
#include "ui/components/divider.h"
#include "ui/components/material_icon_view.h"
#include "ui/components/material_icons.h"
#include "ui/components/metric_box.h"
#include "ui/components/page_toolbar.h"
#include "ui/components/progress_ring.h"
#include "ui/components/source_badge.h"
#include "ui/components/translation_binding.h"
#include "ui/components/transparent_scroll.h"
#include "ui/components/z_card.h"
#include "ui/components/z_reveal.h"

namespace {

const QColor kCyan(0x14, 0xB8, 0xF1);
const QColor kAmber(0xFF, 0xB2, 0x3D);
const QColor kGreen(0x22, 0xC7, 0x79);
const QColor kBlue(0x2F, 0x9C, 0xFF);
const QColor kViolet(0x8B, 0x5C, 0xF6);
constexpr int kStatusCardHeight = 255;
constexpr int kCardSpacing = 14;
constexpr qreal kFailedRingFraction = 0.72;

// One row of the stage list: icon, label and its state at the end.
class ScanStage : public QWidget {
  public:
    ScanStage(const QString& icon, const QString& label, bool done, bool active, QWidget* parent)
        : QWidget(parent) {
        setObjectName(QStringLiteral("scanStage"));
        setProperty("done", done);
        setProperty("active", active);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 2, 0, 2);
        row->setSpacing(10);
        auto* iconView = new MaterialIconView(icon, 18, this);
        iconView->setOpacity(0.7);
        row->addWidget(iconView);
        TextStyle style;
        style.fontSize = 12;
        auto* text = new AppText(label, style, this);
        text->setSingleLine();
        row->addWidget(text, 1);
        if (active) {
            row->addWidget(new BusySpinner(16, this));
        } else {
            auto* mark = new MaterialIconView(
                done ? QStringLiteral("check_circle") : QStringLiteral("radio_button_unchecked"), 18, this);
            if (done) {
                mark->setColour(kGreen);
            } else {
                mark->setOpacity(0.35);
            }
            row->addWidget(mark);
        }
    }
};

// A result card: the icon in a tinted circle, the title, the value and the
// caption. Its row sets its height.
class ScanResultCard : public QWidget {
  public:
    ScanResultCard(const QString& title, const QString& icon, const QColor& accent, const ComposedText& value,
                   const ComposedText& caption, QWidget* parent)
        : QWidget(parent) {
        setObjectName(QStringLiteral("scanResultCard"));
        auto* content = new QWidget();
        auto* row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(14);
        row->addWidget(new IconCircle(icon, accent, content), 0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout();
        texts->setSpacing(3);
        texts->addStretch(1);
        auto* titleText = new AppText(title, muted(10), content);
        titleText->setSingleLine();
        texts->addWidget(titleText);
        TextStyle valueStyle;
        valueStyle.fontSize = 17;
        valueStyle.weight = QFont::DemiBold;
        auto* valueText = new AppText(value, valueStyle, content);
        valueText->setSingleLine();
        valueText->setObjectName(QStringLiteral("resultValue"));
        texts->addWidget(valueText);
        auto* captionText = new AppText(QString(), muted(9), content);
        captionText->setTranslate(false);
        bindTranslation(captionText,
                        [captionText, caption] { captionText->setText(caption.shownIn(captionText)); });
        captionText->setSingleLine();
        captionText->setObjectName(QStringLiteral("resultCaption"));
        texts->addWidget(captionText);
        texts->addStretch(1);
        row->addLayout(texts, 1);
        auto* card = new ZCard(content, this);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(card);
    }

  private:
    class IconCircle : public QWidget {
      public:
        IconCircle(const QString& icon, const QColor& accent, QWidget* parent)
            : QWidget(parent), icon_(icon), accent_(accent) {
            setFixedSize(43, 43);
        }

      protected:
        void paintEvent(QPaintEvent*) override {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(withOpacity(accent_, 0.14));
            painter.drawEllipse(QRectF(rect()));
            MaterialIcons::paint(painter, QRectF(rect()).adjusted(11, 11, -11, -11), icon_, accent_);
        }

      private:
        QString icon_;
        QColor accent_;
    };
};

QString countOf(qsizetype count) { return QString::number(count); }

// Three cards in a row, each as high as its width divided by the ratio.
class ResultGrid : public QWidget {
  public:
    explicit ResultGrid(qreal ratio) : ratio_(ratio) {
        layout_ = new QHBoxLayout(this);
        layout_->setContentsMargins(0, 0, 0, 0);
        layout_->setSpacing(kCardSpacing);
    }

    void addCard(QWidget* card) {
        layout_->addWidget(card, 1);
        cards_.append(card);
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        const int cardWidth = (width() - 2 * kCardSpacing) / 3;
        const int height = qRound(cardWidth / ratio_);
        for (QWidget* card : cards_) card->setFixedHeight(height);
        setFixedHeight(height);
    }

  private:
    qreal ratio_;
    QHBoxLayout* layout_;
    QList<QWidget*> cards_;
};

}  // namespace

SystemScanPage::SystemScanPage(const BridgeClients& clients, QWidget* parent)
    : QWidget(parent), session_(new SystemScanSession(clients, this)), layout_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("systemScanPage"));
    layout_->setContentsMargins(0, 0, 0, 0);
    connect(session_, &SystemScanSession::changed, this, &SystemScanPage::render);
    render();
}

void SystemScanPage::start() { session_->scan(); }

bool SystemScanPage::isCompact() const {
    const QWidget* frame = window();
    return frame->width() <= kCompactWindowWidth;
}

void SystemScanPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (renderedCompact_ != isCompact()) render();
}

void SystemScanPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (renderedCompact_ != isCompact()) render();
}

void SystemScanPage::render() {
    renderedCompact_ = isCompact();
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(toolbar());
    column->addWidget(statusCard());
    column->addWidget(resultCards());
    column->addStretch(1);
    QScrollArea* scroll = transparentScroll(content, this);
    if (content_ != nullptr) {
        // The item that held the old widget is handed back for the caller to delete.
        delete layout_->replaceWidget(content_, scroll);
        content_->hide();
        content_->deleteLater();
    } else {
        layout_->addWidget(scroll);
    }
    scroll->show();
    content_ = scroll;
}

QWidget* SystemScanPage::toolbar() {
    const QString source =
        state().cleanupPreview ? state().cleanupPreview->source : QStringLiteral("fixture");
    rescanButton_ = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("refresh"),
                                     QStringLiteral("Проверить снова"));
    rescanButton_->setObjectName(QStringLiteral("rescanButton"));
    rescanButton_->setEnabled(!state().scanning);
    connect(rescanButton_, &QAbstractButton::clicked, session_, [this] { session_->scan(); });
    return new PageToolbar(new SourceBadge(source, true), {rescanButton_});
}

QWidget* SystemScanPage::statusCard() {
    const bool compact = isCompact();
    const bool failed = state().errorText.has_value();
    const QColor accent = failed ? kAmber : kCyan;

    auto* content = new QWidget();
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);

    auto* left = new QWidget(content);
    auto* leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->setSpacing(8);
    leftColumn->addStretch(1);
    auto* ring = new ProgressRing(compact ? 88 : 112, 10, left);
    ring->setObjectName(QStringLiteral("statusRing"));
    ring->setColour(accent);
    const int iconSize = compact ? 33 : 40;
    if (state().scanning) {
        ring->setFraction(std::nullopt);
        ring->setCentreIcon(QStringLiteral("radar"), iconSize);
    } else if (failed) {
        ring->setFraction(kFailedRingFraction);
        ring->setCentreIcon(QStringLiteral("warning"), iconSize);
    } else {
        ring->setFraction(1.0);
        ring->setCentreIcon(QStringLiteral("check"), iconSize);
    }
    leftColumn->addWidget(ring, 0, Qt::AlignHCenter);
    TextStyle titleStyle;
    titleStyle.fontSize = compact ? 16 : 19;
    titleStyle.weight = QFont::DemiBold;
    const QString title = state().scanning ? QStringLiteral("Проверяем систему")
                          : failed ? QStringLiteral("Проверка завершена частично")
                                   : QStringLiteral("Проверка завершена");
    auto* titleText = new AppText(title, titleStyle, left);
    titleText->setObjectName(QStringLiteral("statusTitle"));
    titleText->setAlignment(Qt::AlignCenter);
    leftColumn->addWidget(titleText);
    const QString line = state().scanning ? QStringLiteral("Безопасно читаем доступные системные данные")
                         : failed ? *state().errorText
                                  : QStringLiteral("Изменений в системе не выполнялось");
    auto* lineText = new AppText(line, muted(11), left);
    lineText->setObjectName(QStringLiteral("statusLine"));
    lineText->setAlignment(Qt::AlignCenter);
    leftColumn->addWidget(lineText);
    leftColumn->addStretch(1);
    row->addWidget(left, 3);

    row->addWidget(new Divider(content, Qt::Vertical));

    auto* right = new QWidget(content);
    auto* rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    rightColumn->setSpacing(12);
    auto* metrics = new QHBoxLayout();
    metrics->setSpacing(10);
    const QString dash = QStringLiteral("—");
    const qint64 freeable = state().cleanupPreview ? state().cleanupPreview->totalBytes : 0;
    const qsizetype startupCount = state().startupResult ? state().startupResult->items.size() : 0;
    const qsizetype volumeCount = state().diskResult ? state().diskResult->items.size() : 0;
    metrics->addWidget(
        new MetricBox(QStringLiteral("cleaning_services"), kCyan, QStringLiteral("Можно освободить"),
                      state().scanning ? ComposedText().addValue(dash) : ComposedText::size(freeable),
                      QString(), compact, right),
        1);
    metrics->addWidget(new MetricBox(QStringLiteral("rocket_launch"), kViolet, QStringLiteral("Автозагрузка"),
                                     state().scanning ? dash : countOf(startupCount),
                                     QStringLiteral("элементов"), compact, right),
                       1);
    metrics->addWidget(new MetricBox(QStringLiteral("storage"), kBlue, QStringLiteral("Диски"),
                                     state().scanning ? dash : countOf(volumeCount),
                                     QStringLiteral("томов доступно"), compact, right),
                       1);
    rightColumn->addLayout(metrics);
    const bool haveCleanup = state().cleanupPreview.has_value();
    const bool haveBrowser = state().browserPreview.has_value();
    rightColumn->addWidget(new ScanStage(QStringLiteral("delete_sweep"), QStringLiteral("Служебный мусор"),
                                         haveCleanup, state().scanning && !haveCleanup, right));
    rightColumn->addWidget(new ScanStage(QStringLiteral("public"), QStringLiteral("Кэш браузеров"),
                                         haveBrowser, state().scanning && haveCleanup, right));
    rightColumn->addWidget(new ScanStage(QStringLiteral("storage"), QStringLiteral("Автозагрузка и диски"),
                                         state().startupResult.has_value() && state().diskResult.has_value(),
                                         state().scanning && haveBrowser, right));
    rightColumn->addStretch(1);
    row->addWidget(right, 7);

    auto* card = new ZCard(content);
    card->setFixedHeight(kStatusCardHeight);
    return new ZReveal(card);
}

QWidget* SystemScanPage::resultCards() {
    const qreal ratio = isCompact() ? 1.65 : 2.1;
    const QString analysing = QStringLiteral("Анализ…");
    auto* grid = new ResultGrid(ratio);
    const qint64 cleanupBytes = state().cleanupPreview ? state().cleanupPreview->totalBytes : 0;
    const qsizetype cleanupItems = state().cleanupPreview ? state().cleanupPreview->items.size() : 0;
    const qint64 browserBytes = state().browserPreview ? state().browserPreview->totalBytes : 0;
    auto* cleanupCard = new ScanResultCard(
        QStringLiteral("Очистка macOS"), QStringLiteral("cleaning_services"), kCyan,
        state().scanning ? ComposedText(analysing) : ComposedText::size(cleanupBytes),
        ComposedText(SentenceTemplate::counted(QStringLiteral("{count} объектов"), QStringLiteral("{count} объект"),
                                               cleanupItems)),
        grid);
    auto* browserCard =
        new ScanResultCard(QStringLiteral("Браузеры"), QStringLiteral("public"), kBlue,
                           state().scanning ? ComposedText(analysing) : ComposedText::size(browserBytes),
                           ComposedText(QStringLiteral("пароли не проверяются")), grid);
    auto* safetyCard =
        new ScanResultCard(QStringLiteral("Безопасность"), QStringLiteral("verified_user"), kGreen,
                           ComposedText(state().errorText ? QStringLiteral("Проверьте журнал")
                                                         : QStringLiteral("Защищено")),
                           ComposedText(QStringLiteral("только разрешённые корни")), grid);
    grid->addCard(cleanupCard);
    grid->addCard(browserCard);
    grid->addCard(safetyCard);
    return grid;
}
