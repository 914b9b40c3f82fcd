#pragma once

#include <QString>
#include <QWidget>

class AppText;
class MaterialIconView;
class QHBoxLayout;
class ToggleSwitch;

// One row of a settings card: an icon, a title (with a lock mark when the
// setting cannot be changed), an optional muted subtitle of at most two lines,
// and the row's control at the end.
class SettingRow : public QWidget {
    Q_OBJECT

  public:
    SettingRow(const QString& icon, const QString& title, const QString& subtitle, QWidget* control,
               QWidget* parent = nullptr);

    // A row whose control is a switch.
    static SettingRow* withSwitch(const QString& icon, const QString& title, const QString& subtitle,
                                  QWidget* parent = nullptr);

    void setLocked(bool locked);
    void setIcon(const QString& icon);
    QString title() const;
    QWidget* control() const { return control_; }
    // The control as a switch; null for other controls.
    ToggleSwitch* toggle() const;

  private:
    MaterialIconView* icon_;
    AppText* title_;
    MaterialIconView* lock_;
    QWidget* control_;
};
