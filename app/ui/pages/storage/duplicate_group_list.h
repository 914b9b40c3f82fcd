#pragma once

#include <QAbstractListModel>
#include <QListView>

class DuplicatesSession;

// The visible groups of the duplicates session, one row each; rows are drawn
// only as they come into view.
class DuplicateGroupModel : public QAbstractListModel {
    Q_OBJECT

  public:
    explicit DuplicateGroupModel(const DuplicatesSession& session, QObject* parent = nullptr);

    // The session's visible groups changed.
    void reset();
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // Index into the result's groups.
    int groupAt(int row) const;
    const DuplicatesSession& session() const { return session_; }

  private:
    const DuplicatesSession& session_;
};

// The group cards of the duplicates page: a box over the group's copies, a copy
// icon, the original's name with the count and size, and what removing the
// copies frees. The current group is highlighted; a click makes a group current.
class DuplicateGroupList : public QListView {
    Q_OBJECT

  public:
    static constexpr int kRowHeight = 62;

    explicit DuplicateGroupList(DuplicatesSession& session, QWidget* parent = nullptr);

    void refresh(bool groupsChanged);
    DuplicateGroupModel* groupModel() const { return model_; }
    static QRect boxArea(const QRect& row);

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    DuplicatesSession& session_;
    DuplicateGroupModel* model_;
};
