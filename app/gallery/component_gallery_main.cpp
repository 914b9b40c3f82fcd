// Renders the component gallery into PNG files: every scenario (or the ones
// named) in both themes and in the languages asked for.
//   kalvor_component_gallery --output DIR [--scenario NAME]... [--language NAME]...

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFontDatabase>
#include <QRawFont>
#include <QTextStream>

#include "gallery/gallery_registry.h"
#include "gallery/gallery_renderer.h"
#include "ui/components/app_style.h"

namespace {

QTextStream& errors() {
    // Shared by the whole program. The stream buffers its text, so messages may reach stderr only
    // when the static is destroyed at exit.
    static QTextStream stream(stderr);
    return stream;
}

// Screenshots whose Russian texts show as empty boxes would hide every fault,
// so a system font without Cyrillic letters stops the run.
bool interfaceFontHasCyrillic() {
    // 0x0414 is the letter Д, standing in for the whole alphabet. QRawFont asks a single font
    // file, so letters that Qt would borrow from a fallback font do not count.
    return QRawFont::fromFont(QApplication::font()).supportsCharacter(QChar(0x0414));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // The application takes ownership of the style, so it is never deleted here.
    QApplication::setStyle(new AppStyle());

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"output", "Folder for the PNG files.", "dir"});
    parser.addOption({"scenario", "A scenario to render (all when none is named).", "name"});
    parser.addOption(
        {"language", "An interface language (default: Русский and English).", "name"});  // no-translation
    // For --help or an unknown option this call ends the process itself, so the code below sees
    // only options declared above.
    parser.process(application);
    if (!parser.isSet("output")) {
        errors() << "kalvor_component_gallery: --output is required\n";
        return 2;
    }
    if (!interfaceFontHasCyrillic()) {
        errors() << "kalvor_component_gallery: the interface font " << QApplication::font().family()
                 << " has no Cyrillic letters (install fonts-dejavu-core)\n";
        return 1;
    }

    const GalleryRegistry registry = galleryScenarios();
    QList<GalleryScenario> chosen;
    // Every name is resolved before anything is rendered, so one unknown name ends the run with no
    // pictures written. A name given twice is appended twice.
    for (const QString& name : parser.values("scenario")) {
        const GalleryScenario* scenario = registry.find(name);
        if (scenario == nullptr) {
            errors() << "kalvor_component_gallery: unknown scenario " << name << "\n";
            return 2;
        }
        chosen.append(*scenario);
    }
    if (chosen.isEmpty()) chosen = registry.scenarios();
    QStringList languages = parser.values("language");
    if (languages.isEmpty()) languages = {QStringLiteral("Русский"), QStringLiteral("English")};

    const QDir output(parser.value("output"));
    // mkpath(".") creates the folder itself together with missing parents, and also succeeds when
    // it already exists.
    if (!output.mkpath(QStringLiteral("."))) {
        errors() << "kalvor_component_gallery: cannot create " << output.path() << "\n";
        return 1;
    }
    int written = 0;
    QStringList unwritten;
    // A picture that cannot be saved does not stop the run: its path is collected, the remaining
    // shots are still tried, and the failures are listed afterwards.
    renderGallery(chosen, {true, false}, languages, [&](const GalleryShot& shot) {
        const QString path = output.filePath(shot.fileName());
        if (shot.image.save(path)) {
            ++written;
        } else {
            unwritten.append(path);
        }
    });
    for (const QString& path : unwritten)
        errors() << "kalvor_component_gallery: cannot write " << path << "\n";
    QTextStream(stdout) << written << " screenshots in " << output.path() << "\n";
    // Exit codes: 2 for a mistake on the command line, 1 for a font, folder or write failure, 0
    // when every picture was saved.
    return unwritten.isEmpty() ? 0 : 1;
}
