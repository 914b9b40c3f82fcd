#pragma once

#include <QDialog>
#include <QList>
#include <QSet>
#include <QString>

#include "domain/storage/connected_storage_records.h"

class QPushButton;
class TickBox;

// The chooser of the connected storages the large-file search looks into. The
// choice starts as CHOSEN; it is the answer when the dialog is accepted.
class ConnectedStorageDialog : public QDialog {
    Q_OBJECT

  public:
    ConnectedStorageDialog(const QList<ConnectedStorageItem>& storages, QSet<QString> chosen,
                           QWidget* parent = nullptr);

    static int contentHeight(qsizetype storageCount);
    const QSet<QString>& choice() const { return choice_; }
    // Ticks or unticks the storage of ID, as its row's box does.
    void setChosen(const QString& id, bool chosen);
    void chooseAll();
    void chooseNone();

  private:
    void render();

    QList<ConnectedStorageItem> storages_;
    QSet<QString> choice_;
    QList<TickBox*> boxes_;
    QPushButton* confirm_ = nullptr;
};
