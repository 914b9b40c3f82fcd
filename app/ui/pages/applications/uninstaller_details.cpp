/*
 * Shows the application selected in the uninstaller, as a full details panel or as a compact card
 * of actions. Both contain UninstallerActionButtons, so the conditions for enabling a removal are
 * kept in one place. The page state goes down through render() into the facts, the sections and
 * the buttons, and clicks go back up through the UninstallerViewActions callbacks. Those callbacks
 * are captured by reference, so the actions object must outlive the widgets built with it.
 */
#include "ui/pages/applications/uninstaller_details.h"

#include <QBoxLayout>
#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QStackedWidget>

#include "l10n/app_locale_scope.h"
#include "l10n/display_labels.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/box_layouts.h"
#include "ui/components/divider.h"
#include "ui/components/translation_binding.h"
#include "ui/pages/applications/application_icon.h"
#include "ui/pages/applications/uninstaller_panels.h"
#include "ui/pages/applications/uninstaller_sections.h"
#include "ui/pages/applications/uninstaller_texts.h"

namespace {

// The values are indexes into the panel's stack, so their order must match the order in which the
// constructor adds the two pages.
enum DetailsPage { DetailsNotePage, DetailsContentPage };

// "3 · 1,20 ГБ": a count and a size in the shown language.
ComposedText uninstallerCountAndSize(qsizetype count, qint64 bytes) {
    // The count is added as a value and the size as bytes, which leaves the unit and the decimal
    // sign to the ComposedText.
    return ComposedText().addValue(QString::number(count) + QStringLiteral(" · ")).addSize(bytes);
}

}  // namespace

// One fact: its label at the left, whole, and its value at the right on up to
// two lines; the value goes under its label when the two do not fit side by
// side, so that neither is broken inside a word.
class UninstallerDetailRow : public QWidget {
  public:
    // The direction, spacing and alignment set here are those of the side-by-side form.
    // placeValue() relies on that: it leaves all three alone as long as the direction it wants is
    // the current one.
    UninstallerDetailRow(const QString& label, QWidget* parent)
        : QWidget(parent),
          layout_(new QBoxLayout(QBoxLayout::LeftToRight, this)),
          name_(new AppText(label, muted(11), this)),
          value_(new AppText(QString(), uninstallerStyle(12), this)) {
        layout_->setContentsMargins(0, 2, 0, 2);
        layout_->setSpacing(kDetailRowSpacing);
        // Without wrapping, the label's size hint is the width of the whole label, which
        // placeValue() needs for its sum.
        name_->setSoftWrap(false);
        layout_->addWidget(name_, 0, Qt::AlignTop);
        value_->setAlignment(Qt::AlignRight | Qt::AlignTop);
        value_->setMaxLines(2);
        value_->setOverflow(AppText::Overflow::Ellipsis);
        layout_->addWidget(value_, 1);
    }

    AppText* value() const { return value_; }
    // A value shown as it is, or with TRANSLATE a Russian source text.
    void setValue(const QString& text, bool translate) {
        // Set on every call, since one row can show a real value now and a Russian fallback text
        // after the next render.
        value_->setTranslate(translate);
        value_->setText(text);
        placeValue();
    }
    void setValue(const ComposedText& text) {
        value_->setText(text);
        placeValue();
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        placeValue();
    }
    // A new language changes the widths of the texts but not necessarily that of the row, so a
    // resize event cannot be counted on to place the value again.
    void changeEvent(QEvent* event) override {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::LanguageChange) placeValue();
    }

  private:
    static constexpr int kDetailRowSpacing = 8;

    // Compares the width both texts want with the width the row has. A label of 60 and a value of
    // 100 need 60 + 8 + 100 = 168: in a row of 200 they stand side by side, in one of 160 the
    // value goes below. An exact fit still counts as side by side.
    void placeValue() {
        const int needed = name_->sizeHint().width() + kDetailRowSpacing + value_->sizeHint().width();
        const bool besideLabel = needed <= contentsRect().width();
        const QBoxLayout::Direction direction =
            besideLabel ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        // Resizes call this often, and most do not change the outcome; returning here avoids
        // invalidating the layout from within its own resize.
        if (layout_->direction() == direction) return;
        layout_->setDirection(direction);
        // The same spacing becomes the vertical gap once the direction is top to bottom, so it
        // drops to 0 to keep the value close under its label.
        layout_->setSpacing(besideLabel ? kDetailRowSpacing : 0);
        value_->setAlignment((besideLabel ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
    }

    QBoxLayout* layout_;
    AppText* name_;
    AppText* value_;
};

// --- The actions ------------------------------------------------------------------

UninstallerActionButtons::UninstallerActionButtons(const UninstallerViewActions& actions, bool compact,
                                                   QWidget* parent)
    : QWidget(parent),
      compact_(compact),
      cache_(new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("cleaning_services"),
                              QStringLiteral("Очистить кэш"), this)),
      allTraces_(new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("delete_sweep"),
                                  QStringLiteral("Удалить все следы"), this)),
      remove_(new ActionButton(ActionButton::Kind::Filled, QStringLiteral("delete"),
                               QStringLiteral("Удалить приложение"), this)) {
    // The cast gives the conditional operator a common type, as QHBoxLayout* and QVBoxLayout* do
    // not convert to each other.
    QBoxLayout* layout = compact ? static_cast<QBoxLayout*>(new QHBoxLayout(this)) : new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    cache_->setObjectName(QStringLiteral("cleanCacheButton"));
    // The callback is looked up at the click, in the caller's own object, so it may be assigned
    // after this constructor. It must be set by the first click, because calling an empty
    // std::function throws.
    connect(cache_, &QAbstractButton::clicked, this, [&actions] { actions.cleanCache(); });
    allTraces_->setObjectName(QStringLiteral("removeAllTracesButton"));
    allTraces_->setStyleSheet(QStringLiteral("color: #FF5353;"));
    // A tooltip is a plain string, so it is translated by hand here and bound to be set again for
    // another language.
    bindTranslation(allTraces_, [this] {
        allTraces_->setToolTip(AppLocaleScope::translate(allTraces_, QStringLiteral("Удалить все следы")));
    });
    // Both removal buttons share one callback; the flag tells whether all traces go too.
    connect(allTraces_, &QAbstractButton::clicked, this, [&actions] { actions.uninstall(true); });
    remove_->setObjectName(QStringLiteral("uninstallButton"));
    connect(remove_, &QAbstractButton::clicked, this, [&actions] { actions.uninstall(false); });
    for (ActionButton* button : {cache_, allTraces_, remove_}) layout->addWidget(button);
    // The stretch takes the spare width, so the compact buttons stay together at the left.
    if (compact) layout->addStretch(1);
}

// Planning blocks only the compact buttons. With planning set and busy clear, the compact card
// disables all three, while the details panel still enables each one its own condition allows.
void UninstallerActionButtons::render(const UninstallerPageState& state) {
    const bool idle = !state.busy && !(compact_ && state.planning);
    cache_->setEnabled(idle && state.selected.has_value());
    allTraces_->setEnabled(idle && state.canRemoveAllTraces());
    remove_->setLabel(
        ComposedText(state.busy ? QStringLiteral("Удаление…") : QStringLiteral("Удалить приложение")));
    remove_->setBusy(state.busy);
    remove_->setEnabled(idle && state.canUninstallSelected());
}

// --- The details panel ----------------------------------------------------------------

UninstallerDetailsPanel::UninstallerDetailsPanel(const UninstallerViewActions& actions, QWidget* parent)
    : ZCard(new QWidget(), parent) {
    setObjectName(QStringLiteral("detailsPanel"));
    setTitle(QStringLiteral("Безопасное удаление"));
    auto* outer = new QVBoxLayout(content());
    outer->setContentsMargins(0, 0, 0, 0);
    stack_ = new QStackedWidget(content());
    outer->addWidget(stack_, 1);
    // Added first, and so it gets index 0, the value of DetailsNotePage.
    stack_->addWidget(uninstallerCentredNote(QStringLiteral("Нет выбранного приложения"), stack_));
    auto* page = new QWidget(stack_);
    auto* pageColumn = new QVBoxLayout(page);
    pageColumn->setContentsMargins(0, 0, 0, 0);
    QVBoxLayout* column = nullptr;
    // The column pointer is null until this call fills it in through its parameter, so nothing can
    // be added before it.
    scroll_ = uninstallerScrollingColumn(column);
    scroll_->setObjectName(QStringLiteral("detailsScroll"));
    QWidget* inner = scroll_->widget();
    icon_ = new InstalledApplicationIcon(60, inner);
    // Each section is inserted before the last item the column holds, so the sections appear in
    // the order written here and that item stays at the end. If the column starts with one item,
    // the icon goes to index 0 and the name to index 1.
    column->insertWidget(column->count() - 1, icon_, 0, Qt::AlignHCenter);
    name_ = uninstallerValueText(QString(), uninstallerStyle(15, QFont::DemiBold), inner, 2);
    name_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    column->insertWidget(column->count() - 1, name_);
    version_ = new AppText(QString(), muted(11), inner);
    version_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    column->insertWidget(column->count() - 1, version_);
    column->insertWidget(column->count() - 1, buildFacts(inner));
    impact_ = new ImpactAnalysisBox(inner);
    column->insertWidget(column->count() - 1, impact_);
    warnings_ = new WarningsSection(inner);
    column->insertWidget(column->count() - 1, warnings_);
    column->insertWidget(column->count() - 1, new Divider(inner));
    signature_ = new SignatureSection(inner);
    column->insertWidget(column->count() - 1, signature_);
    // The buttons below are outside the scroll area, so they stay in view however long the details
    // are.
    pageColumn->addWidget(scroll_, 1);
    buttons_ = new UninstallerActionButtons(actions, false, page);
    pageColumn->addWidget(buttons_);
    stack_->addWidget(page);
}

// Creates the rows that renderFacts() later fills; it has to run in the constructor, before any
// render().
QWidget* UninstallerDetailsPanel::buildFacts(QWidget* parent) {
    auto* facts = new QWidget(parent);
    auto* column = columnLayout(facts, 6);
    publisher_ = new UninstallerDetailRow(QStringLiteral("Издатель"), facts);
    installer_ = new UninstallerDetailRow(QStringLiteral("Установщик"), facts);
    size_ = new UninstallerDetailRow(QStringLiteral("Размер"), facts);
    lastUsed_ = new UninstallerDetailRow(QStringLiteral("Последнее использование"), facts);
    location_ = new UninstallerDetailRow(QStringLiteral("Расположение"), facts);
    traces_ = new UninstallerDetailRow(QStringLiteral("Найдено следов"), facts);
    categories_ = new UninstallerDetailRow(QStringLiteral("Категории"), facts);
    categories_->value()->setObjectName(QStringLiteral("categoriesValue"));
    // The text is joined from several categories, so it cannot be translated as one source text.
    // Translation of the whole is switched off, and text and tooltip are built from categoryList_,
    // which is kept as a member for this purpose.
    bindTranslation(categories_->value(), [this] {
        AppText* value = categories_->value();
        value->setTranslate(false);
        value->setText(categoriesText(categoryList_, value));
        QStringList shown;
        for (const QString& category : categoryList_)
            shown.append(AppLocaleScope::translate(value, category));
        value->setToolTip(shown.join(QLatin1Char('\n')));
    });
    selected_ = new UninstallerDetailRow(QStringLiteral("Выбрано"), facts);
    for (UninstallerDetailRow* row :
         {publisher_, installer_, size_, lastUsed_, location_, traces_, categories_, selected_}) {
        column->addWidget(row);
    }
    return facts;
}

void UninstallerDetailsPanel::render(const UninstallerPageState& state) {
    stack_->setCurrentIndex(state.selected ? DetailsContentPage : DetailsNotePage);
    // Without a selection the sections keep their old content behind the note. The return also
    // protects the dereference below and the one in renderFacts().
    if (!state.selected) return;
    const InstalledApplication& application = *state.selected;
    icon_->setIconPath(application.iconPath);
    name_->setText(application.name);
    // Only the Russian fallback is translated; a real version is shown as it is.
    version_->setTranslate(application.version.isEmpty());
    version_->setText(application.version.isEmpty() ? QStringLiteral("Версия не указана")
                                                    : application.version);
    renderFacts(state);
    impact_->setVisible(state.plan.has_value());
    if (state.plan) impact_->showAnalysis(state.plan->impactAnalysis);
    warnings_->setVisible(state.plan && !state.plan->warnings.isEmpty());
    // An empty list is passed when there is no plan, so the warnings of the application shown
    // before do not remain in the hidden section.
    warnings_->showWarnings(state.plan ? state.plan->warnings : QStringList());
    signature_->showSignature(state.signature, state.signatureLoading);
    buttons_->render(state);
}

// Requires state.selected to be set, which render() has checked before calling.
void UninstallerDetailsPanel::renderFacts(const UninstallerPageState& state) {
    const InstalledApplication& application = *state.selected;
    const bool publisherKnown = !application.publisher.isEmpty();
    // The second argument is the translate flag: off for a real publisher, on for the fallback
    // text.
    publisher_->setValue(publisherKnown ? application.publisher : QStringLiteral("Не указан"),
                         !publisherKnown);
    installer_->setValue(application.installerType, false);
    // A size of 0 stands for an unknown one here, so it is written as such and not as zero bytes.
    if (application.estimatedSizeBytes == 0) {
        size_->setValue(QStringLiteral("Не определён"), true);
    } else {
        size_->setValue(ComposedText::size(application.estimatedSizeBytes));
    }
    lastUsed_->setValue(lastUsedText(application.lastUsedAtMs));
    location_->setVisible(!application.installLocation.isEmpty());
    // The text and tooltip are set even when the row is hidden, which clears the previous
    // application's path. The tooltip carries the full path, as the row may show it shortened to
    // two lines.
    location_->setValue(displayPath(application.installLocation), false);
    location_->value()->setToolTip(application.installLocation);
    // A missing plan and a plan without residuals read the same. A count above 0 can only come
    // from a plan, which makes the dereference of state.plan in the else branch valid.
    const qsizetype residuals = state.plan ? state.plan->residuals.size() : 0;
    if (residuals == 0) {
        traces_->setValue(QStringLiteral("Нет дополнительных следов"), true);
    } else {
        traces_->setValue(uninstallerCountAndSize(residuals, state.plan->totalBytes));
    }
    // Stored before the text is set, because the translation binding of the categories row reads
    // this member too.
    categoryList_ = state.plan ? residualCategories(state.plan->residuals) : QStringList();
    categories_->setVisible(!categoryList_.isEmpty());
    categories_->value()->setText(categoriesText(categoryList_, categories_->value()));
    // Counts what the user has chosen, whereas the traces row counts all that the plan found, so
    // the two can differ.
    selected_->setValue(uninstallerCountAndSize(state.selectedResiduals().size(), state.selectedBytes()));
}

// Gives the width at which the buttons fit inside the card, but not less than LEAST. If the
// buttons want 260 and padding and margins come to 40, the result is 300 for a LEAST of 280 and
// 320 for a LEAST of 320.
int UninstallerDetailsPanel::fittingWidth(int least) const {
    const QMargins margins = contentsMargins();
    const int padding = 2 * ZCard::kDefaultPadding + margins.left() + margins.right();
    return std::max(least, buttons_->sizeHint().width() + padding);
}

// --- The compact actions --------------------------------------------------------------

UninstallerCompactActions::UninstallerCompactActions(const UninstallerViewActions& actions, QWidget* parent)
    : ZCard(new QWidget(), parent) {
    setObjectName(QStringLiteral("compactActions"));
    auto* column = columnLayout(content(), 8);
    name_ = new AppText(QString(), uninstallerStyle(14, QFont::DemiBold), content());
    name_->setSingleLine();
    column->addWidget(name_);
    summary_ = new AppText(QString(), muted(12), content());
    column->addWidget(summary_);
    // The true selects the compact form: buttons in a row, and disabled while a plan is being
    // prepared.
    buttons_ = new UninstallerActionButtons(actions, true, content());
    column->addWidget(buttons_);
}

// Unlike the details panel, this card has no separate page for an empty selection, so the name
// line carries the note. It is translated only in that case, never when it holds an application's
// name.
void UninstallerCompactActions::render(const UninstallerPageState& state) {
    name_->setTranslate(!state.selected);
    name_->setText(state.selected ? state.selected->name : QStringLiteral("Нет выбранного приложения"));
    // Planning takes precedence over the count and size, which are shown again by the first render
    // after it ends.
    if (state.planning) {
        summary_->setText(QStringLiteral("Подготовка…"));
    } else {
        summary_->setText(uninstallerCountAndSize(state.selectedResiduals().size(), state.selectedBytes()));
    }
    buttons_->render(state);
}
