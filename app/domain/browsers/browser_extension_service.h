#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <exception>
#include <string>

// One extension found in a browser profile.
struct BrowserExtension {
    // "Google Chrome", "Microsoft Edge", "Яндекс Браузер", "Opera" or "Firefox".
    QString browser;
    QString name;
    QString version;
    // Empty when the manifest names none.
    QString publisher;
    // The extension's folder name (or archive name).
    QString extensionId;
    QStringList permissions;
    QString state;
    QString source;
    bool officialStore = false;
    QString storeUrl;
    // Of the manifest or the archive; 0 when it could not be read.
    qint64 modifiedAtMs = 0;
    QString profilePath;
    QString trust;

    bool operator==(const BrowserExtension&) const = default;
};

struct BrowserExtensionScan {
    QString source = QStringLiteral("filesystem-read-only");
    QList<BrowserExtension> items;

    bool operator==(const BrowserExtensionScan&) const = default;
};

// A failure the user is told about: a Russian message, translated on display.
class BrowserExtensionServiceException : public std::exception {
  public:
    explicit BrowserExtensionServiceException(QString message);

    const QString& message() const { return message_; }
    const char* what() const noexcept override { return what_.c_str(); }

  private:
    QString message_;
    std::string what_;
};

// The extensions of the user's browser profiles, read directly from the
// profile folders under ~/Library/Application Support and never changed. Opens
// a browser's own extensions page or an extension's official store page, and
// writes the list to a file. Stateless.
class BrowserExtensionService {
  public:
    static constexpr int kMaximumEntries = 500;
    // What an entry holds where its profile does not say: Russian source
    // texts, which pages show translated.
    static const QString kUnknownVersion;
    static const QString kArchiveName;

    // At most 500 entries, sorted by browser, lower-cased name and id. A folder
    // that cannot be read ends its own root; throws std::filesystem_error when
    // the roots themselves cannot be listed. Empty without HOME.
    BrowserExtensionScan scan() const;
    // Opens the store page through /usr/bin/open; only addresses of the two
    // official stores are opened.
    QCoro::Task<> openStore(BrowserExtension extension) const;
    // Starts the browser's executable, detached, with its extensions page.
    void openManager(const BrowserExtension& extension) const;
    // Writes SCAN as two-space JSON (no trailing newline) to PATH, creating its
    // folders; returns PATH. Throws BrowserExtensionServiceException.
    QString exportScan(const BrowserExtensionScan& scan, const QString& path) const;
};
