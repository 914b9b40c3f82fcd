#pragma once

#include <QWidget>


class ActionButton;
class AppText;
class ComposedTextLabel;
class DuplicatePathList;
class DuplicatePreview;
class DuplicatesSession;
class QStackedWidget;
class QVBoxLayout;
class TickBox;

// The "Файлы группы" card's content: the current group's preview, facts,
// recommendation, buttons and paths, and the removal button.
class DuplicateDetailPanel : public QWidget {
    Q_OBJECT

  public:
    explicit DuplicateDetailPanel(DuplicatesSession& session, QWidget* parent = nullptr);

    void render();
    DuplicatePathList* pathList() const { return paths_; }

  signals:
    void chooseOriginalRequested(int group);
    void reviewRequested(int group);
    void removeRequested();

  private:
    // A fact's row: LABEL muted, then VALUE (a plain one when none is given) at the right.
    AppText* addFact(const QString& label, QVBoxLayout* column, AppText* value = nullptr);

    DuplicatesSession& session_;
    QStackedWidget* stack_;
    DuplicatePreview* preview_ = nullptr;
    AppText* name_ = nullptr;
    AppText* size_ = nullptr;
    AppText* modified_ = nullptr;
    ComposedTextLabel* count_ = nullptr;
    ComposedTextLabel* note_ = nullptr;
    ActionButton* reviewButton_ = nullptr;
    TickBox* groupBox_ = nullptr;
    ComposedTextLabel* groupSelected_ = nullptr;
    DuplicatePathList* paths_ = nullptr;
    ComposedTextLabel* sha_ = nullptr;
    ActionButton* removeButton_ = nullptr;
};
