#pragma once

#include <QAbstractButton>
#include <QString>

#include "ui/components/composed_text.h"

class BusySpinner;

// A labelled button with a leading Material icon, in the theme's accent colour:
// filled for the main action of a place, outlined for the ones beside it. The
// label is a Russian source text, shown translated.
class ActionButton : public QAbstractButton {
    Q_OBJECT

  public:
    enum class Kind { Filled, Outlined };

    ActionButton(Kind kind, const QString& icon, const QString& text, QWidget* parent = nullptr);
    // A label joined from translated pieces and values shown as they are.
    ActionButton(Kind kind, const QString& icon, const ComposedText& label, QWidget* parent = nullptr);

    Kind kind() const { return kind_; }
    // The Material icon's name: what the button does, for keys that act as it does.
    QString iconName() const { return icon_; }
    QString sourceText() const { return label_.source(); }
    // Changes the label in place (a page updates its buttons rather than rebuilding them).
    void setLabel(const ComposedText& label);
    // Changes the leading icon in place.
    void setIconName(const QString& icon);
    // A small spinner in place of the icon while work runs.
    void setBusy(bool busy);
    bool isBusy() const { return spinner_ != nullptr; }
    // Lets the label take more lines, broken between words, when the button is
    // given less room than its label needs on one line; the button grows taller.
    void setLabelWraps();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return labelWraps_; }
    int heightForWidth(int width) const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    QFont labelFont() const;
    // The room the label has beside the icon at the button's WIDTH.
    static int labelWidth(int width);
    // The width of a button whose label takes LABEL pixels.
    static int buttonWidth(int label);
    // Whether the label takes more than one line at the button's WIDTH.
    bool wrapsAt(int width) const;
    void placeSpinner();

    Kind kind_;
    QString icon_;
    ComposedText label_;
    BusySpinner* spinner_ = nullptr;
    bool hovered_ = false;
    bool labelWraps_ = false;
};
