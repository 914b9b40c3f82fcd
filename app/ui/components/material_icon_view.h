#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <optional>

// A square Material icon. Without a colour of its own it takes the theme's text
// colour at the given opacity.
class MaterialIconView : public QWidget {
    Q_OBJECT

  public:
    MaterialIconView(const QString& name, int size, QWidget* parent = nullptr);

    QString name() const { return name_; }
    void setName(const QString& name);
    void setColour(const QColor& colour);
    void setOpacity(qreal opacity);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString name_;
    std::optional<QColor> colour_;
    qreal opacity_ = 1;
};
