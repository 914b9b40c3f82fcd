#pragma once

#include <QWidget>

#include "ui/components/composed_text.h"

class ActionButton;
class AppText;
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
    AppText* addFact(const QString& label, QVBoxLayout* column);

    DuplicatesSession& session_;
    QStackedWidget* stack_;
    DuplicatePreview* preview_ = nullptr;
    AppText* name_ = nullptr;
    AppText* size_ = nullptr;
    AppText* modified_ = nullptr;
    AppText* count_ = nullptr;
    AppText* note_ = nullptr;
    ComposedText noteText_;
    ComposedText countText_;
    ActionButton* reviewButton_ = nullptr;
    TickBox* groupBox_ = nullptr;
    AppText* groupSelected_ = nullptr;
    ComposedText groupSelectedText_;
    DuplicatePathList* paths_ = nullptr;
    AppText* sha_ = nullptr;
    ComposedText shaText_;
    ActionButton* removeButton_ = nullptr;
};
