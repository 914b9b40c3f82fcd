#pragma once

#include <QString>
#include <QWidget>

class AppText;

// One line of a details panel: a muted label on the left and its value on the
// right. The label is translated; the value only when it is an interface text.
class DetailLine : public QWidget {
    Q_OBJECT

  public:
    DetailLine(const QString& label, const QString& value, bool translateValue = true,
               QWidget* parent = nullptr);

    QString displayedValue() const;

  private:
    AppText* value_;
};
