#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPushButton>
#include <QString>
#include <functional>
#include <optional>

#include "ui/components/composed_text.h"
#include "ui/components/text_style.h"

class AppText;
class QToolButton;

// The pieces the overview's cards are made of.
namespace OverviewParts {

inline const QColor kAmber{0xF5, 0x9E, 0x0B};
inline const QColor kGrey{0x8A, 0x94, 0xA6};

// The small progress indicator a reading card shows while loading.
QWidget* cardLoading();
// Shows LOADING instead of BODIES while IS_LOADING. The indicator takes the
// height of the body it covers, so the page below keeps its place and its
// scroll position through a refresh. The caller shows the right body after.
void showLoading(QWidget* loading, bool isLoading, const QList<QWidget*>& bodies);
QToolButton* iconButton(const QString& icon, const QString& tooltip, std::function<void()> action);
// A line with a check mark; LABEL, when given, receives its text widget.
QWidget* checkLine(const QString& text, AppText** label = nullptr);
// A coloured dot, a label and a value; VALUE receives the value's widget.
QWidget* legendLine(const QColor& colour, const QString& label, AppText** value);

}  // namespace OverviewParts

// A text link in the theme's accent, in its readable variant, read from the
// palette each time it paints: it follows the window it is put into and every
// theme switch (a style sheet would keep the palette it was first polished with).
class OverviewLinkButton : public QPushButton {
    Q_OBJECT

  public:
    OverviewLinkButton(const QString& text, std::function<void()> action);
    // TEXT in Russian, shown in the scope's language.
    void setSourceText(const QString& text);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    static constexpr int kPaddingX = 6;
    static constexpr int kPaddingY = 2;
    QString sourceText_;
};

// A box with a thin rounded border in the theme's text colour.
class OverviewFramedBox : public QWidget {
    Q_OBJECT

  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent* event) override;
};
