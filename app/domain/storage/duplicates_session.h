#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

#include "domain/cleanup/row_selection_controller.h"
#include "domain/storage/duplicate_rules.h"
#include "domain/storage/duplicate_scan.h"
#include "l10n/sentence_template.h"

class DuplicateClient;
class ExclusionService;

// What the duplicates page shows.
struct DuplicatesState {
    std::optional<DuplicateScanResult> result;
    // A scan or a removal runs.
    bool loading = true;
    // Index into the visible groups.
    int currentGroup = 0;
    DuplicateCategory category = DuplicateCategory::all;
    QString searchText;
    ChosenOriginals chosenOriginals;
    // Paths marked for removal.
    RowSelectionController selection;
};

// The three states of a box over copies.
enum class CopiesMark { none, some, all };

// The duplicates page's state and operations apart from its widgets: the scan,
// the category and search filters, the copies marked for removal, the chosen
// originals, the removal and the exclusion. Each group's ordered paths are
// worked out once per change of result or choice of original, and its count of
// marked copies once per change of the marks, not per redraw, since a group may
// hold thousands of paths. Every change emits changed(); message-bar notices
// come through noticed().
class DuplicatesSession : public QObject {
    Q_OBJECT

  public:
    DuplicatesSession(const DuplicateClient& duplicates, const ExclusionService& exclusions,
                      QObject* parent = nullptr);

    const DuplicatesState& state() const { return state_; }
    // Shows STATE as it stands, without running anything (screenshots).
    void showState(DuplicatesState state);

    QCoro::Task<> scan();
    // Removes every marked path in MODE, keeping each group's original. A
    // failure is told through noticed() and leaves result and marks as they were.
    QCoro::Task<> removeDuplicates(DuplicateRemovalMode mode);
    QCoro::Task<> excludePath(QString path);

    void setSearchText(const QString& text);
    void setCategory(DuplicateCategory category);
    void setCurrentGroup(int visibleIndex);
    // The toolbar box: every copy of the visible groups, or none when all were marked.
    void toggleVisibleCopies();
    void clearSelection();
    // The box of one group (index into the result's groups).
    void toggleGroupCopies(int group);
    void setGroupCopies(int group, bool selected);
    // A copy's box; with SHIFT the range of the group's copies from the anchor.
    void toggleCopy(int group, const QString& path, bool selected, bool shift);
    void chooseOriginal(int group, const QString& newOriginal);

    // Indices into the result's groups, in order, that pass the filters.
    const QList<int>& visibleGroups() const { return visible_; }
    // The visible group at the current index clamped to the visible groups.
    std::optional<int> currentGroup() const;
    const DuplicateGroupResult& group(int group) const { return state_.result->groups.at(group); }
    // The group's paths, the original first.
    const QStringList& orderedPaths(int group) const { return ordered_.at(group); }
    QStringList copies(int group) const { return ordered_.at(group).mid(1); }
    CopiesMark groupMark(int group) const;
    CopiesMark visibleMark() const;
    qint64 selectedCopies(int group) const;
    const DuplicateCounters& counters() const { return counters_; }
    qint64 selectedBytes() const;
    QSet<QString> protectedOriginals() const;
    // The marked paths, in result order (for the removal dialog).
    QStringList selectedPaths() const;

  signals:
    void changed();
    // A text for the message bar; FAILURE marks a failure notice. A notice with
    // counts or sizes comes as a sentence as well, to be shown in the reader's
    // language.
    void noticed(const QString& text, bool failure,
                 const std::optional<SentenceTemplate>& sentence = std::nullopt);

  private:
    void reorder();
    void refilter();
    // Counts each group's marked copies again and tells of the change.
    void marksChanged();
    void recount();

    const DuplicateClient& duplicates_;
    const ExclusionService& exclusions_;
    DuplicatesState state_;
    QList<QStringList> ordered_;
    QList<int> visible_;
    // Per group (index into the result's groups): how many of its copies are marked.
    QList<qsizetype> markedCopies_;
    DuplicateCounters counters_;
};
