#include "ui/pages/cleanup/smart_cleanup_plan_view.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "l10n/app_locale_scope.h"
#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/divider.h"
#include "ui/components/material_icon_view.h"
#include "ui/components/translation_binding.h"
#include "ui/pages/cleanup/smart_cleanup_category_tile.h"
#include "ui/pages/cleanup/smart_cleanup_controller.h"
#include "ui/pages/cleanup/smart_cleanup_texts.h"
#include "ui/pages/cleanup/smart_cleanup_widgets.h"

using namespace smart_cleanup_widgets;

namespace {

// A box tinted with the accent colour around the summary.
class Banner : public QWidget {
  public:
    Banner(const ComposedText& text, QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("banner"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(14, 12, 14, 12);
        row->setSpacing(10);
        auto* icon = new MaterialIconView(QStringLiteral("cleaning_services"), 20, this);
        icon->setColour(kAccent);
        row->addWidget(icon, 0, Qt::AlignVCenter);
        AppText* label = composedLabel(text, semibold(13), this);
        label->setObjectName(QStringLiteral("bannerText"));
        row->addWidget(label, 1);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(withOpacity(kAccent, 0.35), 1));
        painter.setBrush(withOpacity(kAccent, 0.10));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
};

QWidget* deletionSwitch(SmartCleanupController& controller, QWidget* parent) {
    auto* block = new QWidget(parent);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(2);
    auto* toggle = new QCheckBox(block);
    toggle->setObjectName(QStringLiteral("deletePermanently"));
    toggle->setChecked(controller.state().deletePermanently);
    bindTranslation(toggle, [toggle] {
        toggle->setText(AppLocaleScope::translate(toggle, QStringLiteral("Удалять навсегда")));
    });
    QObject::connect(toggle, &QCheckBox::toggled, block,
                     [&controller](bool on) { controller.setDeletePermanently(on); });
    column->addWidget(toggle);
    auto* subtitle = new AppText(
        QStringLiteral("Если выключить, файлы попадут в Корзину и место освободится после её очистки."),
        muted(11), block);
    subtitle->setContentsMargins(24, 0, 0, 0);
    column->addWidget(subtitle);
    return block;
}

}  // namespace

SmartCleanupPlanView::SmartCleanupPlanView(SmartCleanupController& controller, QWidget* parent)
    : QWidget(parent) {
    const SmartCleanupState& state = controller.state();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(10);
    column->addWidget(new AppText(
        QStringLiteral("Один запуск без переходов по разделам. Пароли и автозаполнение не затрагиваются."),
        this));
    column->addWidget(new Banner(smart_cleanup_texts::banner(state), this));
    column->addWidget(
        new AppText(QStringLiteral("Рекомендуются только кэши, которые приложения создадут заново, "
                                   "и временные файлы. Cookie, история, сеансы и Корзина требуют "
                                   "отдельного выбора."),
                    muted(11), this));
    if (!state.busyBrowsers.isEmpty() && state.hasSelectedBrowserData()) {
        auto* browsers =
            new AppText(QStringLiteral("Перед очисткой Kalvor предложит штатно закрыть работающие браузеры."),
                        coloured(kAmber), this);
        browsers->setObjectName(QStringLiteral("browserNote"));
        column->addWidget(browsers);
    }
    if (state.noticeText && state.hasWork()) {
        auto* notice =
            new AppText(*state.noticeText, coloured(AppTheme::of(parent ? parent : this).error), this);
        notice->setObjectName(QStringLiteral("noticeText"));
        column->addWidget(notice);
    }
    if (!state.failedLabels.isEmpty()) {
        AppText* failed = composedLabel(smart_cleanup_texts::failedRules(state), coloured(kAmber, 11), this);
        failed->setObjectName(QStringLiteral("failedRules"));
        column->addWidget(failed);
    }
    QPushButton* recommended = translatedButton(QStringLiteral("Выбрать рекомендуемое"), this);
    recommended->setObjectName(QStringLiteral("selectRecommended"));
    recommended->setFlat(true);
    connect(recommended, &QPushButton::clicked, this, [&controller] { controller.selectRecommended(); });
    column->addWidget(recommended, 0, Qt::AlignLeft);

    for (const CleanupPlanResult& plan : state.displayPlans()) {
        auto* tile = new SmartCleanupCategoryTile(controller, plan, this);
        connect(tile, &SmartCleanupCategoryTile::itemsRequested, this, &SmartCleanupPlanView::itemsRequested);
        column->addWidget(tile);
        column->addWidget(new Divider(this));
    }
    column->addWidget(smartCleanupTrashLine(controller, this));
    column->addWidget(new Divider(this));
    column->addWidget(deletionSwitch(controller, this));
    AppText* explanation = composedLabel(smart_cleanup_texts::explanation(state), muted(11), this);
    explanation->setObjectName(QStringLiteral("explanation"));
    column->addWidget(explanation);
    column->addStretch(1);
}
