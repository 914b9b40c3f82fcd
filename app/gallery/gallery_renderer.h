#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

#include "gallery/gallery_registry.h"

// A rendered scenario in one theme and language.
struct GalleryShot {
    QString scenario;
    bool dark = true;
    QString language;
    QImage image;
    // The window the picture shows, alive while TAKE runs.
    QWidget* window = nullptr;

    // "<scenario>-<dark|light>-<language code>.png"
    QString fileName() const;
};

// Shows every scenario in each theme and language, each in its own window with
// its own language scope, held as the host holds the application (the scope on
// the window's content; a dialog beside the content, outside the scope), lets
// every window finish its animations (entrance animations included), grabs the
// windows and hands each picture to TAKE. One
// scenario's windows are open at a time, so memory stays small however many
// scenarios there are.
void renderGallery(const QList<GalleryScenario>& scenarios, const QList<bool>& darkThemes,
                   const QStringList& languages, const std::function<void(const GalleryShot&)>& take);

// The short code of a language name, for file names ("Русский" -> "ru").
QString languageCode(const QString& language);
