#pragma once

#include <QWidget>
#include <optional>

class AppText;
class QSvgRenderer;

// The application icon, drawn from its vector image at any size.
class ApplicationIcon : public QWidget {
    Q_OBJECT

  public:
    ApplicationIcon(int size, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QSvgRenderer* renderer_;
};

// The product's name in two lines: "Kalvor" and, below it, "RAVIROV".
class BrandWordmark : public QWidget {
    Q_OBJECT

  public:
    // Without a dark flag the theme's brightness decides the name's colour.
    explicit BrandWordmark(std::optional<bool> dark = std::nullopt, QWidget* parent = nullptr);

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void applyColours();

    std::optional<bool> dark_;
    AppText* name_;
};

// The application icon followed by the wordmark, no wider than its content.
class BrandLogo : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kIconSize = 58;

    explicit BrandLogo(QWidget* parent = nullptr);
};
