// Saves a picture of the whole screen of the display it is started on, or of
// the rectangle given after the file name.
//   kalvor_screen_grab OUTPUT.png [X Y WIDTH HEIGHT]

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTextStream>

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    QTextStream errors(stderr);
    if (argc != 2 && argc != 6) {
        errors << "usage: kalvor_screen_grab OUTPUT.png [X Y WIDTH HEIGHT]\n";
        return 2;
    }
    QRect area(0, 0, -1, -1);
    if (argc == 6) {
        bool valid = true;
        int values[4];
        for (int i = 0; i < 4; ++i) {
            bool ok = false;
            values[i] = QString::fromLocal8Bit(argv[i + 2]).toInt(&ok);
            valid = valid && ok;
        }
        if (!valid || values[2] <= 0 || values[3] <= 0) {
            errors << "kalvor_screen_grab: the rectangle needs four whole numbers, a positive size\n";
            return 2;
        }
        area = QRect(values[0], values[1], values[2], values[3]);
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr || !screen->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                                  .save(QString::fromLocal8Bit(argv[1]))) {
        errors << "kalvor_screen_grab: could not take or save the picture\n";
        return 1;
    }
    return 0;
}
