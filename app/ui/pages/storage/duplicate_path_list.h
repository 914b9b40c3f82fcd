#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QStringList>

class DuplicatesSession;

// The ordered paths of one group (the original first), drawn as they come into view.
class DuplicatePathModel : public QAbstractListModel {
    Q_OBJECT

  public:
    using QAbstractListModel::QAbstractListModel;

    void setPaths(const QStringList& paths);
    const QStringList& paths() const { return paths_; }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

  private:
    QStringList paths_;
};

// The detail panel's rows: the original with a green verified icon and a box
// that cannot change, each copy with its box; every row with its file name,
// its path and an exclusion button.
class DuplicatePathList : public QListView {
    Q_OBJECT

  public:
    static constexpr int kRowHeight = 46;

    explicit DuplicatePathList(const DuplicatesSession& session, QWidget* parent = nullptr);

    void setPaths(const QStringList& paths);
    const QStringList& paths() const { return model_->paths(); }
    const DuplicatesSession& session() const { return session_; }
    static QRect boxArea(const QRect& row);
    static QRect excludeArea(const QRect& row);

  signals:
    // A copy's box was clicked: the path and its new mark.
    void copyToggled(const QString& path, bool selected);
    void excludeRequested(const QString& path);

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

  private:
    const DuplicatesSession& session_;
    DuplicatePathModel* model_;
};
