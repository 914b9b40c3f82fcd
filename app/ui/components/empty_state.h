#pragma once

#include <QString>
#include <QWidget>

#include "ui/components/composed_text.h"

class AppText;
class MaterialIconView;
class QSpacerItem;

// The centred placeholder of an empty list: an icon, a title and an optional
// muted subtitle.
class EmptyState : public QWidget {
    Q_OBJECT

  public:
    EmptyState(const QString& icon, const QString& title, const QString& subtitle = QString(),
               QWidget* parent = nullptr);
    // A title joined from pieces, values or a sentence template.
    EmptyState(const QString& icon, const ComposedText& title, const QString& subtitle = QString(),
               QWidget* parent = nullptr);
    // A subtitle that carries values (paths, names) in a translated sentence.
    EmptyState(const QString& icon, const ComposedText& title, const ComposedText& subtitle,
               QWidget* parent = nullptr);
    // Shows another icon, title and subtitle in the same widgets.
    void setContent(const QString& icon, const ComposedText& title, const QString& subtitle = QString());

  private:
    void showSubtitle(const ComposedText& subtitle);

    MaterialIconView* icon_;
    AppText* title_;
    QSpacerItem* subtitleGap_;
    AppText* subtitle_;
};
