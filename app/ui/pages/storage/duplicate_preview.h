#pragma once

#include <QHash>
#include <QPixmap>
#include <QString>
#include <QWidget>

// The 80-pixel strip above a group's details: the original's picture scaled to
// cover the strip, or a file icon. Each picture is decoded once, at the size
// it is shown at, within the image reader's allocation limit; files above
// 50 MiB get the icon, so a huge or crafted image cannot stall the window.
class DuplicatePreview : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kHeight = 80;
    static constexpr qint64 kLargestDecodedBytes = 50LL * 1024 * 1024;

    explicit DuplicatePreview(QWidget* parent = nullptr);

    void setPath(const QString& path);
    // Whether a picture (not the icon) is shown.
    bool showsPicture() const { return !picture_.isNull(); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QPixmap pictureOf(const QString& path);

    QString path_;
    QPixmap picture_;
    // Path -> its decoded picture (null when it could not be decoded).
    QHash<QString, QPixmap> decoded_;
};
