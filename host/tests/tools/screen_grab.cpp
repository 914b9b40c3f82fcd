// Saves a picture of the whole screen of the display it is started on.
//   kalvor_screen_grab OUTPUT.png

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTextStream>

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    QTextStream errors(stderr);
    if (argc != 2) {
        errors << "usage: kalvor_screen_grab OUTPUT.png\n";
        return 2;
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr || !screen->grabWindow(0).save(QString::fromLocal8Bit(argv[1]))) {
        errors << "kalvor_screen_grab: could not take or save the picture\n";
        return 1;
    }
    return 0;
}
