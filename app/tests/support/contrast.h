#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QRect>
#include <algorithm>

#include "ui/components/app_theme.h"

// The colour most pixels of AREA have, within the image.
inline QColor commonestColour(const QImage& image, const QRect& area) {
    QHash<QRgb, int> counts;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) ++counts[image.pixel(x, y)];
    }
    QRgb commonest = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            commonest = it.key();
        }
    }
    return QColor::fromRgb(commonest);
}

// The strongest contrast between BACKGROUND and any pixel of AREA: what stands
// out most from it (text strokes, an outline, a fill).
inline double strongestContrast(const QImage& image, const QRect& area, const QColor& background) {
    double strongest = 1;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            strongest = std::max(strongest, contrastBetween(background, image.pixelColor(x, y)));
    }
    return strongest;
}

// The colour around the edge of AREA, channel by channel the middle value of
// its outermost pixels: the ground a text stands on, even where that ground is
// a gradient whose every row differs a little (where the commonest colour
// would be the text's own).
inline QColor edgeColour(const QImage& image, const QRect& area) {
    const QRect inside = area.intersected(image.rect());
    QList<int> reds, greens, blues;
    const auto take = [&](int x, int y) {
        const QColor colour = image.pixelColor(x, y);
        reds << colour.red();
        greens << colour.green();
        blues << colour.blue();
    };
    for (int x = inside.left(); x <= inside.right(); ++x) {
        take(x, inside.top());
        take(x, inside.bottom());
    }
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        take(inside.left(), y);
        take(inside.right(), y);
    }
    if (reds.isEmpty()) return {};
    const auto middle = [](QList<int> values) {
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        return values.at(values.size() / 2);
    };
    return QColor(middle(reds), middle(greens), middle(blues));
}
