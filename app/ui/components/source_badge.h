#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class AppText;

// A rounded pill naming where a page's data come from: a dot and a capitalised
// text in the source's colour.
class SourceBadge : public QWidget {
    Q_OBJECT

  public:
    SourceBadge(const QString& source, bool preview, QWidget* parent = nullptr);

    // Changes the source in place.
    void setSource(const QString& source, bool preview);

    static QColor colourFor(const QString& source);
    // The Russian text, translated as a whole when shown.
    static QString textFor(const QString& source, bool preview);

    QColor colour() const { return colour_; }
    QString displayedText() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor colour_;
    AppText* text_;
};
