#pragma once

#include <QString>
#include <QWidget>

class ActionButton;
class AppText;
class QBoxLayout;
class QScrollArea;
class QVBoxLayout;
class ThemeToggle;

// The frame beside the side bar: the page's title and subtitle, the header
// actions and the page below them. From the breakpoint width up the actions sit
// at the right end of the title row; below it they stand under the title, in a
// row that scrolls sideways.
class PageShell : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kBreakpoint = 830;

    explicit PageShell(bool dark, QWidget* parent = nullptr);

    // The header of a page: its title (a Russian source text) and which of the
    // scan and smart-cleanup actions it offers. The smart-cleanup button is
    // shown with the scan button, disabled when its action is absent.
    void showHeader(const QString& title, bool scanAction, bool smartCleanupAction);
    // Replaces the page; the previous one is deleted.
    void setPage(QWidget* page);
    void setDark(bool dark);

    QWidget* page() const { return page_; }
    QString title() const { return title_; }
    AppText* titleText() const { return titleText_; }
    AppText* subtitleText() const { return subtitleText_; }
    ActionButton* scanButton() const { return scanButton_; }
    ActionButton* smartCleanupButton() const { return smartCleanupButton_; }
    ThemeToggle* themeToggle() const { return themeToggle_; }
    QWidget* actionsArea() const;
    bool actionsBesideTitle() const { return actionsBesideTitle_; }

  signals:
    void scanRequested();
    void smartCleanupRequested();
    void themeToggleRequested();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QWidget* buildHeader();
    void applySubtitle();
    void arrangeHeader();

    QVBoxLayout* layout_;
    QBoxLayout* headerLayout_ = nullptr;
    AppText* titleText_ = nullptr;
    AppText* subtitleText_ = nullptr;
    QScrollArea* actionsScroll_ = nullptr;
    QWidget* actionsRow_ = nullptr;
    ActionButton* scanButton_ = nullptr;
    ActionButton* smartCleanupButton_ = nullptr;
    ThemeToggle* themeToggle_ = nullptr;
    QWidget* page_ = nullptr;
    QString title_;
    bool actionsBesideTitle_ = true;
};
