#pragma once

#include <QLabel>
#include <QString>

class MaterialIconView;

// An application's own image (PNG, JPEG, WebP or ICNS) fitted into a rounded
// square; a tinted square with the applications symbol when it has none.
// Shows another application's image in place. The square and the symbol take
// the primary colour of the theme they are shown in.
class InstalledApplicationIcon : public QLabel {
    Q_OBJECT

  public:
    explicit InstalledApplicationIcon(int size, QWidget* parent = nullptr);

    void setIconPath(const QString& iconPath);

  protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void showSymbol();
    void colourSymbol();

    int size_;
    QString iconPath_;
    MaterialIconView* symbol_;
};

// An InstalledApplicationIcon of SIZE showing ICON_PATH.
InstalledApplicationIcon* applicationIcon(const QString& iconPath, int size, QWidget* parent = nullptr);
