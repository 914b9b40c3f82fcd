#pragma once

#include <QList>
#include <QObject>
#include <functional>
#include <optional>

#include "ui/components/card_arrangement.h"

class QBoxLayout;
class QWidget;

// The cards of a page's body: side by side while the page is at least a given
// width, else one above the other in a scrolling column (see arrangeCards). They
// are laid out when the body is made and again whenever the page's width
// crosses that line; the same card widgets move, so their state and focus stay.
class CardBody : public QObject {
  public:
    enum class Placement {
        plain,
        // After a toolbar: see arrangeCardsBelowToolbar.
        belowToolbar,
    };
    // The places of the cards, side by side (wide) or stacked.
    using Places = std::function<QList<CardPlace>(bool wide)>;

    // A body at the end of LAYOUT (whose widget holds it), following PAGE's width;
    // PAGE's child, it lives as long as the page.
    CardBody(QWidget* page, int wideWidth, QBoxLayout* layout, int spacing, Places places,
             Placement placement = Placement::plain);
    CardBody(QWidget* page, int wideWidth, QBoxLayout* layout, int spacing, const QList<CardPlace>& places,
             Placement placement = Placement::plain);

    bool wide() const { return wide_.value_or(false); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void arrange();

    QWidget* page_;
    int wideWidth_;
    QBoxLayout* layout_;
    int spacing_;
    Places places_;
    Placement placement_;
    QWidget* body_ = nullptr;
    std::optional<bool> wide_;
};
