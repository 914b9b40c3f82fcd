#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>

class AppText;
class CardShadow;
class MaterialIconView;
class QHBoxLayout;
class QVariantAnimation;
class QVBoxLayout;
struct AppTheme;

// The card container of all pages: an optional header row (icon, title,
// trailing element) above the content. Hovering or highlighting it strengthens
// its border, adds a shadow and (dark theme) brightens its gradient; changes
// animate over 170 ms. With a tap action the whole card is clickable.
class ZCard : public QWidget {
    Q_OBJECT

  public:
    // What the card's state draws.
    struct Look {
        QColor border;
        qreal borderWidth = 1;
        QColor shadow;
        QColor backgroundTop;
        QColor backgroundBottom;
    };
    static Look lookFor(const AppTheme& theme, bool hovered, bool highlighted);

    static constexpr int kDefaultPadding = 18;
    static constexpr int kCornerRadius = 10;

    explicit ZCard(QWidget* content, QWidget* parent = nullptr);
    ~ZCard() override;

    // The header row appears only while the title is not empty.
    void setTitle(const QString& title, bool translateTitle = true);
    // Lets a long title wrap onto up to LINES lines instead of losing its end (one by default).
    void setTitleLines(int lines);
    void setIcon(const QString& iconName);
    void setTrailing(QWidget* trailing);
    void setPadding(int padding);
    void setHighlighted(bool highlighted);
    void setTapAction(std::function<void()> action);

    QWidget* content() const { return content_; }
    bool isHovered() const { return hovered_; }
    bool isHighlighted() const { return highlighted_; }
    bool hasHeader() const;
    // The look being drawn (between two looks while animating).
    const Look& look() const { return look_; }

  protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void ensureHeader();
    void setHovered(bool hovered);
    void moveToTargetLook(bool animate);
    void showLook(const Look& look);

    QVBoxLayout* layout_;
    QWidget* content_;
    QWidget* header_ = nullptr;
    QHBoxLayout* headerLayout_ = nullptr;
    MaterialIconView* icon_ = nullptr;
    AppText* title_ = nullptr;
    QPointer<QWidget> trailing_;
    bool hovered_ = false;
    bool highlighted_ = false;
    bool pressed_ = false;
    std::function<void()> tapAction_;
    Look from_;
    Look target_;
    Look look_;
    QVariantAnimation* animation_;
    // Stands in the parent, under the card; made when a shadow is first shown.
    QPointer<CardShadow> shadow_;
};

// A card around CONTENT with a title, an icon and, if given, a trailing widget.
ZCard* titledCard(QWidget* content, const QString& title, const QString& icon, QWidget* trailing = nullptr);
