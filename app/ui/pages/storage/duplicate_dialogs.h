#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "domain/storage/duplicate_scan.h"

class DuplicatesSession;
class QButtonGroup;
class QPushButton;
class TickBox;

// Every path of one group: the protected original, then the copies with their
// boxes bound to the session's marks (one copy per click, no Shift range).
class DuplicateReviewDialog : public QDialog {
    Q_OBJECT

  public:
    DuplicateReviewDialog(DuplicatesSession& session, int group, QWidget* parent = nullptr);

  private:
    void render();

    DuplicatesSession& session_;
    int group_;
    QStringList copies_;
    QList<TickBox*> boxes_;
};

// Which file of a group is kept; accepted only with another file than the current original.
class DuplicateOriginalDialog : public QDialog {
    Q_OBJECT

  public:
    DuplicateOriginalDialog(const QStringList& orderedPaths, QWidget* parent = nullptr);

    QString chosenPath() const;
    // Puts the radio on PATH, as a click does.
    void choose(const QString& path);

  private:
    QStringList paths_;
    QButtonGroup* radios_;
    QPushButton* confirm_;
};

// How the marked copies are removed; no mode when cancelled.
class DuplicateModeDialog : public QDialog {
    Q_OBJECT

  public:
    DuplicateModeDialog(const QStringList& selectedPaths, qint64 selectedBytes, QWidget* parent = nullptr);

    std::optional<DuplicateRemovalMode> mode() const { return mode_; }
    // Ends the dialog as the button of MODE does.
    void pick(DuplicateRemovalMode mode);

  private:
    std::optional<DuplicateRemovalMode> mode_;
};

// The second question before copies are removed for good or overwritten.
class DuplicateFinalConfirmation : public QDialog {
    Q_OBJECT

  public:
    DuplicateFinalConfirmation(DuplicateRemovalMode mode, qsizetype count, qint64 bytes,
                               QWidget* parent = nullptr);
};
