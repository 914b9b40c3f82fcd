#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include "gallery/gallery_registry.h"

// A rendered scenario in one theme and language.
struct GalleryShot {
    QString scenario;
    bool dark = true;
    QString language;
    QImage image;

    // "<scenario>-<dark|light>-<language code>.png"
    QString fileName() const;
};

// Shows every scenario in each theme and language, each in its own window with
// its own language scope, lets every window finish its animations (entrance
// animations included) and grabs the windows.
QList<GalleryShot> renderGallery(const QList<GalleryScenario>& scenarios, const QList<bool>& darkThemes,
                                 const QStringList& languages);

// The short code of a language name, for file names ("Русский" -> "ru").
QString languageCode(const QString& language);
