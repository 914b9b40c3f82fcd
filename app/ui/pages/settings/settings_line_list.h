#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>
#include <optional>
#include <utility>

class AppText;
class QVBoxLayout;

// How the lines of a SettingsLineList look.
struct SettingsLineLook {
    QString icon;
    // The icon's colour; the text colour at 70 % opacity when none.
    std::optional<QColor> iconColour;
    qreal fontSize = 13;
    // Paths are shown as they are; titles may be translated.
    bool translate = true;
    int maxLines = 1;
    int spacing = 2;
    QString removeTooltip;
};

// A list inside a settings card: one line per item with an icon, its text and
// a remove button, or a muted note while there are none. The lines are kept
// and given the new texts when the list changes, so a change keeps the focus.
class SettingsLineList : public QWidget {
    Q_OBJECT

  public:
    SettingsLineList(SettingsLineLook look, const QString& emptyNote, QWidget* parent = nullptr);

    // One line per item: its key (handed back on removal) and its text.
    void setItems(const QList<std::pair<QString, QString>>& items);
    // The lines that show items, top to bottom.
    QList<QWidget*> lines() const;

  signals:
    void removeRequested(const QString& key);

  private:
    struct Line {
        QWidget* widget;
        AppText* text;
    };

    Line addLine();

    SettingsLineLook look_;
    QVBoxLayout* column_;
    AppText* emptyNote_;
    QList<Line> lines_;
    QStringList keys_;
};
