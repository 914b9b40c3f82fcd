#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class AppText;
class MaterialIconView;

// A small coloured label: an optional icon and one line of text in the theme's
// readable variant of the colour, on the colour at 12 % opacity. Short of
// space, the text ends in an ellipsis.
class StatusPill : public QWidget {
    Q_OBJECT

  public:
    StatusPill(const QString& text, const QColor& colour, const QString& icon = QString(),
               bool translate = true, QWidget* parent = nullptr);

    QColor colour() const { return colour_; }
    QString displayedText() const;
    // Change the pill in place (a list updates its rows rather than rebuilding them).
    void setText(const QString& text);
    void setColour(const QColor& colour);
    void setText(const QString& text, const QColor& colour);
    // Shows the translated text in capitals.
    void setCapitals(bool capitals);

  protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void colourIcon();

    QColor colour_;
    MaterialIconView* icon_ = nullptr;
    AppText* text_;
};
