#pragma once

#include <QString>
#include <QWidget>

class AppText;

// One label-and-value line of a detail panel: the muted label in a fixed
// width, then the value on one semi-bold line cut with an ellipsis. Both are
// Russian source texts, shown translated.
class DetailLine : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kLabelWidth = 78;

    DetailLine(const QString& label, const QString& value, QWidget* parent = nullptr);

    // A VALUE already in the interface language is shown with TRANSLATE off.
    void setValue(const QString& value, bool translate = true);
    QString value() const;
    // The value as the reader sees it, translated or not.
    QString displayedValue() const;

  private:
    AppText* value_;
};
