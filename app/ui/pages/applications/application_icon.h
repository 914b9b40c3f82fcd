#pragma once

#include <QLabel>
#include <QString>

// An application's own image (PNG, JPEG, WebP or ICNS) fitted into a rounded
// square; a tinted square with the applications symbol when it has none.
// Shows another application's image in place.
class InstalledApplicationIcon : public QLabel {
    Q_OBJECT

  public:
    explicit InstalledApplicationIcon(int size, QWidget* parent = nullptr);

    void setIconPath(const QString& iconPath);

  private:
    void showSymbol();

    int size_;
    QString iconPath_;
    QWidget* symbol_;
};

// An InstalledApplicationIcon of SIZE showing ICON_PATH.
InstalledApplicationIcon* applicationIcon(const QString& iconPath, int size, QWidget* parent = nullptr);
