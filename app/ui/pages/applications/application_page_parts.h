#pragma once

#include <QList>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <optional>

class AppText;
class ComposedText;
class QDialog;
class QLineEdit;
class QScrollArea;

// Pieces the application pages (uninstaller, updater) share.

// The text of a failure on a red-tinted band; hidden while there is none.
class ApplicationErrorBanner : public QWidget {
    Q_OBJECT

  public:
    explicit ApplicationErrorBanner(QWidget* parent = nullptr);

    void showMessage(const std::optional<QString>& message);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    AppText* text_;
};

// The search field of an application list, "Поиск приложений…" until the user types.
QLineEdit* applicationSearchField(QWidget* parent = nullptr);

// Gives DIALOG its width, TITLE as window title and headline, and the column
// its content goes into.
QVBoxLayout* applicationDialogColumn(QDialog* dialog, int width, const ComposedText& title);

// A column of rows ending in a stretch, SPACING apart inside MARGINS, in a
// scrolling area; LAYOUT receives the column.
QScrollArea* scrollingRows(QVBoxLayout*& layout, int spacing, const QMargins& margins = {});

// Makes ROWS hold COUNT rows, the new ones made by MAKE and added to LAYOUT
// before its last item (the stretch); the rows kept stay the same widgets.
template <typename Row>
void resizeRows(QList<Row*>& rows, qsizetype count, QVBoxLayout* layout, const std::function<Row*()>& make) {
    while (rows.size() > count) delete rows.takeLast();
    while (rows.size() < count) {
        Row* row = make();
        layout->insertWidget(layout->count() - 1, row);
        // At once: a layout shows a widget added to a shown parent only later.
        row->show();
        rows.append(row);
    }
}
