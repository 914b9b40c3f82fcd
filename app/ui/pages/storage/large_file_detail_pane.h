#pragma once

#include <QWidget>
#include <optional>

#include "domain/cleanup/cleanup_plan_result.h"
#include "domain/storage/large_file_inventory.h"

class AppText;
class ComposedTextLabel;
class QStackedWidget;
class QVBoxLayout;

// The "Предпросмотр" card's content: the focused file's name, sizes, dates,
// volume and path, and the notice for a file in a cloud-synchronised storage.
class LargeFileDetailPane : public QWidget {
    Q_OBJECT

  public:
    explicit LargeFileDetailPane(QWidget* parent = nullptr);

    // No item: "Выберите файл".
    void showItem(const std::optional<CleanupPlanItemResult>& item, std::optional<LargeFileStatusTimes> times,
                  bool inCloudStorage);

  private:
    // A row: LABEL muted, then VALUE (a plain one when none is given) at the right; ROW takes the row.
    AppText* addRow(const QString& label, QVBoxLayout* column, QWidget** row = nullptr, AppText* value = nullptr);

    QStackedWidget* stack_;
    AppText* name_ = nullptr;
    AppText* size_ = nullptr;
    AppText* modified_ = nullptr;
    AppText* added_ = nullptr;
    ComposedTextLabel* volume_ = nullptr;
    QWidget* storageRow_ = nullptr;
    AppText* path_ = nullptr;
    AppText* notice_ = nullptr;
};
