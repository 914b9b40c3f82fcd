/*
 * Finds browser extensions by reading profile folders on disk, opens their store or management
 * pages, and writes the found list as JSON. A scan turns the home folder into a list of roots,
 * walks each root by its kind and lets the walkers append to one shared list, which is sorted at
 * the end. Folders become entries through their manifest, Firefox archives without being opened.
 * The browser label set on a root travels into each entry and later picks the store address and
 * the management page, so its spelling must match in all those places.
 */
#include "domain/browsers/browser_extension_service.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/atomic_save.h"
#include "platform/process_run.h"
#include "platform/system_path.h"

namespace fs = std::filesystem;

const QString BrowserExtensionService::kUnknownVersion = QStringLiteral("Не определена");
const QString BrowserExtensionService::kArchiveName = QStringLiteral("Расширение Firefox");

namespace {

constexpr qsizetype kPermissionsPerKey = 40;
// A manifest is a few kilobytes; anything larger is no manifest of ours.
constexpr qint64 kManifestLimit = 1024 * 1024;
constexpr std::chrono::seconds kOpenTimeLimit{20};

// Used in both directions: storeUrlOf() appends an id to build an address, and openStore() accepts
// only addresses that start with one of the two. A change here alters both.
const QString kChromeStorePrefix = QStringLiteral("https://chromewebstore.google.com/detail/");
const QString kEdgeStorePrefix = QStringLiteral("https://microsoftedge.microsoft.com/addons/detail/");
const QString kProfileSource = QStringLiteral("Профиль браузера");

// The kind selects the walker. Chromium roots hold id folder / version folder / manifest.json; the
// Firefox root holds profile folders, whose extensions are folders or .xpi archives.
enum class ExtensionRootKind { Chromium, FirefoxProfiles };

struct ExtensionRoot {
    QString label;
    fs::path folder;
    ExtensionRootKind kind;
};

QString textOf(const fs::path& path) { return QString::fromStdString(path.string()); }

std::optional<QString> homeFolder() {
    const QByteArray home = qgetenv("HOME");
    // qgetenv() returns an empty array for an unset variable as well as for an empty one, so both
    // count as no home folder.
    if (home.isEmpty()) return std::nullopt;
    return QString::fromLocal8Bit(home);
}

// The entries of FOLDER that are folders (following links, as a listing does),
// in listing order. Throws fs::filesystem_error when it cannot be listed.
QList<fs::path> subfoldersOf(const fs::path& folder) {
    QList<fs::path> folders;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        // The error_code overload makes an entry that cannot be examined count as no folder; the
        // throwing overload would end the whole listing for one bad entry.
        std::error_code ignored;
        if (entry.is_directory(ignored)) folders.append(entry.path());
    }
    return folders;
}

bool isFolder(const fs::path& path) {
    std::error_code ignored;
    return fs::is_directory(path, ignored);
}

// Builds the roots in a fixed order, the Chromium browsers first and Firefox last. The order
// matters once the entry limit is reached, since scan() then leaves out the later roots.
QList<ExtensionRoot> extensionRoots() {
    const std::optional<QString> home = homeFolder();
    if (!home) return {};
    const fs::path support = fs::path(home->toStdString()) / "Library" / "Application Support";
    const QList<std::pair<QString, fs::path>> chromium{
        {QStringLiteral("Google Chrome"), fs::path("Google") / "Chrome"},
        {QStringLiteral("Microsoft Edge"), fs::path("Microsoft Edge")},
        {QStringLiteral("Яндекс Браузер"), fs::path("Yandex") / "YandexBrowser"},
        {QStringLiteral("Opera"), fs::path("com.operasoftware.Opera")},
    };
    QList<ExtensionRoot> roots;
    for (const auto& [label, relative] : chromium) {
        const fs::path browser = support / relative;
        if (!isFolder(browser)) continue;
        // This listing runs before scan() enters its try block, so a failure here ends the whole
        // scan and not just one root.
        for (const fs::path& profile : subfoldersOf(browser)) {
            if (isFolder(profile / "Extensions")) {
                roots.append({label, profile / "Extensions", ExtensionRootKind::Chromium});
            }
        }
        // Covers a browser whose own folder holds "Extensions" directly, with no profile folder
        // between. Both layouts may be present, and each gives its own root.
        if (isFolder(browser / "Extensions")) {
            roots.append({label, browser / "Extensions", ExtensionRootKind::Chromium});
        }
    }
    // Added without checking that it exists; scanFirefoxRoot() returns at once when the folder is
    // absent.
    roots.append(
        {QStringLiteral("Firefox"), support / "Firefox" / "Profiles", ExtensionRootKind::FirefoxProfiles});
    return roots;
}

qint64 msecsOf(const struct stat& status) {
    // Whole milliseconds, the rest cut off: 5 s and 250,900,000 ns give 5250.
    return qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000;
}

qint64 modifiedAt(const fs::path& path) {
    struct stat status {};
    // stat() follows links, so a linked archive reports its target's time. On failure the result
    // is 0.
    return ::stat(path.c_str(), &status) == 0 ? msecsOf(status) : 0;
}

// The manifest object, with its file's time; none for anything but a readable
// regular file of at most 1 MiB holding a JSON object. Opened without
// following a link and without waiting, so a pipe or device named like a
// manifest can neither block nor feed the scan.
std::optional<std::pair<nlohmann::json, qint64>> readManifest(const fs::path& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return std::nullopt;
    struct stat status {};
    std::string contents;
    // Checked on the open descriptor and not on the path, so the file examined is the very one
    // read below, even if the path is replaced meanwhile.
    const bool regular =
        ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= kManifestLimit;
    if (regular) {
        // One byte more than the limit, so that a file growing after fstat() is noticed: 1,048,577
        // bytes read means too large, and the size check below rejects it.
        contents.resize(std::size_t(kManifestLimit) + 1);
        std::size_t filled = 0;
        ssize_t count = 0;
        // read() may deliver less than asked, so the loop goes on until the buffer is full, the
        // file ends (0) or an error occurs (-1).
        while (filled < contents.size() &&
               (count = ::read(descriptor, contents.data() + filled, contents.size() - filled)) > 0) {
            filled += std::size_t(count);
        }
        // After a read error the part already read is dropped, so a truncated manifest is never
        // parsed.
        contents.resize(count < 0 ? 0 : filled);
    }
    ::close(descriptor);
    if (!regular || contents.empty() || qint64(contents.size()) > kManifestLimit) return std::nullopt;
    // With exceptions turned off, malformed JSON gives a discarded value, which is not an object
    // and so fails the next check.
    nlohmann::json manifest = nlohmann::json::parse(contents, nullptr, false);
    if (!manifest.is_object()) return std::nullopt;
    return std::pair{std::move(manifest), msecsOf(status)};
}

// A missing key and a value of another type both give an empty string; callers treat that as "not
// stated" and fall back.
QString trimmedText(const nlohmann::json& manifest, const char* key) {
    const auto value = manifest.find(key);
    if (value == manifest.end() || !value->is_string()) return {};
    return QString::fromStdString(value->get<std::string>()).trimmed();
}

// Merges the three lists in key order, each permission once, at its first appearance. With at most
// 40 taken from each key, the result holds no more than 120.
QStringList permissionsOf(const nlohmann::json& manifest) {
    QStringList permissions;
    for (const char* key : {"permissions", "optional_permissions", "host_permissions"}) {
        const auto list = manifest.find(key);
        if (list == manifest.end() || !list->is_array()) continue;
        qsizetype taken = 0;
        for (const nlohmann::json& entry : *list) {
            if (taken == kPermissionsPerKey) break;
            if (!entry.is_string()) continue;
            // Counted before the duplicate check, so repeats use up the allowance: 40 copies of
            // one permission fill the key's share and add a single entry.
            ++taken;
            const QString permission = QString::fromStdString(entry.get<std::string>());
            if (!permissions.contains(permission)) permissions.append(permission);
        }
    }
    return permissions;
}

// The address is composed from the label and the id alone, with no lookup. Browsers other than
// Chrome and Edge get an empty address, which openStore() refuses.
QString storeUrlOf(const QString& browser, const QString& id) {
    if (id.isEmpty()) return {};
    if (browser == QLatin1String("Google Chrome")) return kChromeStorePrefix + id;
    if (browser == QLatin1String("Microsoft Edge")) return kEdgeStorePrefix + id;
    return {};
}

// The last non-empty segment of PATH split at "/" or "\".
QString idOf(const fs::path& path) {
    const QStringList segments =
        textOf(path).split(QRegularExpression(QStringLiteral("[/\\\\]")), Qt::SkipEmptyParts);
    return segments.isEmpty() ? QString() : segments.last();
}

BrowserExtension fromManifest(const QString& label, const QString& folderId, const nlohmann::json& manifest,
                              qint64 modified, const fs::path& profilePath) {
    BrowserExtension extension;
    extension.browser = label;
    extension.extensionId = folderId.trimmed();
    extension.permissions = permissionsOf(manifest);
    extension.storeUrl = storeUrlOf(label, extension.extensionId);
    const QString name = trimmedText(manifest, "name");
    // A name such as "__MSG_appName__" is a key into the extension's translation files, which are
    // not read here, so the id is shown in its place.
    extension.name =
        name.isEmpty() || name.startsWith(QLatin1String("__MSG_")) ? extension.extensionId : name;
    const QString version = trimmedText(manifest, "version");
    extension.version = version.isEmpty() ? BrowserExtensionService::kUnknownVersion : version;
    // The first key with a non-blank string wins. An "author" that is an object counts as empty,
    // so "developer" is tried next and then "homepage_url".
    for (const char* key : {"author", "developer", "homepage_url"}) {
        extension.publisher = trimmedText(manifest, key);
        if (!extension.publisher.isEmpty()) break;
    }
    extension.state = QStringLiteral("Обнаружено в профиле");
    extension.source = kProfileSource;
    // Follows from the address: true exactly when storeUrlOf() gave one. The trust text below is
    // derived from the same flag.
    extension.officialStore = !extension.storeUrl.isEmpty();
    extension.trust = extension.officialStore ? QStringLiteral("Есть официальный магазин")
                                              : QStringLiteral("Источник не подтверждён");
    extension.modifiedAtMs = modified;
    extension.profilePath = textOf(profilePath);
    return extension;
}

// Describes an .xpi from its name and file time only. Publisher, permissions and store address
// stay empty and officialStore stays false; "sample.xpi" gives the id "sample".
BrowserExtension archiveEntry(const QString& label, const fs::path& archive, const fs::path& profiles) {
    BrowserExtension extension;
    extension.browser = label;
    extension.name = BrowserExtensionService::kArchiveName;
    extension.version = BrowserExtensionService::kUnknownVersion;
    QString id = QString::fromStdString(archive.filename().string());
    if (id.endsWith(QLatin1String(".xpi"))) id.chop(4);
    extension.extensionId = id;
    extension.state = QStringLiteral("Архив профиля");
    extension.source = kProfileSource;
    extension.modifiedAtMs = modifiedAt(archive);
    extension.profilePath = textOf(profiles);
    extension.trust = QStringLiteral("Требует проверки");
    return extension;
}

// The suffix is compared without regard to case, and a folder named like an archive does not
// count.
bool isArchive(const fs::directory_entry& entry) {
    std::error_code ignored;
    return entry.is_regular_file(ignored) && QString::fromStdString(entry.path().filename().string())
                                                 .endsWith(QLatin1String(".xpi"), Qt::CaseInsensitive);
}

// The walkers and scan() ask this before handling the next item. Each item adds at most one entry,
// which keeps the shared list from passing the limit.
bool isFull(const QList<BrowserExtension>& found) {
    return found.size() >= BrowserExtensionService::kMaximumEntries;
}

// Gives at most one entry for each id folder. Folders without a version folder or a usable
// manifest are passed over silently.
void scanChromiumRoot(const ExtensionRoot& root, QList<BrowserExtension>& found) {
    if (!isFolder(root.folder)) return;
    for (const fs::path& idFolder : subfoldersOf(root.folder)) {
        if (isFull(found)) return;
        QList<fs::path> versions = subfoldersOf(idFolder);
        if (versions.isEmpty()) continue;
        // Listing order is unspecified, so sorting makes the choice repeatable: the folder whose
        // path sorts last supplies the manifest, and the others are not read.
        std::sort(versions.begin(), versions.end());
        const auto manifest = readManifest(versions.last() / "manifest.json");
        if (!manifest) continue;
        // The root's folder goes in as the profile path, so for Chromium browsers profilePath
        // names the "Extensions" folder itself.
        found.append(
            fromManifest(root.label, idOf(idFolder), manifest->first, manifest->second, root.folder));
    }
}

// Handles both forms of a Firefox extension: a folder with a manifest and a packed archive.
// PROFILES is only recorded in the entries, while FOLDER is what gets listed. A listing error
// leaves through scanFirefoxRoot() to scan(), so the remaining profiles are skipped too.
void scanFirefoxExtensionFolder(const QString& label, const fs::path& folder, const fs::path& profiles,
                                QList<BrowserExtension>& found) {
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (isFull(found)) return;
        std::error_code ignored;
        if (entry.is_directory(ignored)) {
            const auto manifest = readManifest(entry.path() / "manifest.json");
            if (manifest)
                found.append(
                    fromManifest(label, idOf(entry.path()), manifest->first, manifest->second, profiles));
        } else if (isArchive(entry)) {
            found.append(archiveEntry(label, entry.path(), profiles));
        }
    }
}

void scanFirefoxRoot(const ExtensionRoot& root, QList<BrowserExtension>& found) {
    if (!isFolder(root.folder)) return;
    for (const fs::directory_entry& entry : fs::directory_iterator(root.folder)) {
        if (isFull(found)) return;
        std::error_code ignored;
        if (entry.is_directory(ignored)) {
            const fs::path extensions = entry.path() / "extensions";
            // A profile without an "extensions" folder is searched itself. Its subfolders without
            // a manifest add nothing, so ordinary profile data does not show up as extensions.
            scanFirefoxExtensionFolder(root.label, isFolder(extensions) ? extensions : entry.path(),
                                       root.folder, found);
        } else if (isArchive(entry)) {
            // An archive lying directly among the profile folders is listed as well.
            found.append(archiveEntry(root.label, entry.path(), root.folder));
        }
    }
}

// The label is the key matched against BrowserExtension::browser; the executable is a path
// relative to an applications folder.
struct ManagerPage {
    QString label;
    QString executable;
    QString address;
};

// Returns a reference to one static list, so iterators from separate calls belong to the same
// list. openManager() relies on this when it compares its search result with end().
const QList<ManagerPage>& managerPages() {
    static const QList<ManagerPage> pages{
        {QStringLiteral("Google Chrome"), QStringLiteral("Google Chrome.app/Contents/MacOS/Google Chrome"),
         QStringLiteral("chrome://extensions")},
        {QStringLiteral("Microsoft Edge"), QStringLiteral("Microsoft Edge.app/Contents/MacOS/Microsoft Edge"),
         QStringLiteral("edge://extensions")},
        {QStringLiteral("Яндекс Браузер"), QStringLiteral("Yandex.app/Contents/MacOS/Yandex"),
         QStringLiteral("browser://tune")},
        {QStringLiteral("Opera"), QStringLiteral("Opera.app/Contents/MacOS/Opera"),
         QStringLiteral("opera://extensions")},
        {QStringLiteral("Firefox"), QStringLiteral("Firefox.app/Contents/MacOS/firefox"),
         QStringLiteral("about:addons")},
    };
    return pages;
}

nlohmann::ordered_json extensionJson(const BrowserExtension& extension) {
    // Starts as an explicit array, so that an extension without permissions is written with [] and
    // not null.
    nlohmann::ordered_json permissions = nlohmann::ordered_json::array();
    for (const QString& permission : extension.permissions) permissions.push_back(permission.toStdString());
    // ordered_json keeps the keys in the order given here; the plain json type would sort them by
    // name.
    return {{"browser", extension.browser.toStdString()},
            {"name", extension.name.toStdString()},
            {"version", extension.version.toStdString()},
            {"publisher", extension.publisher.toStdString()},
            {"extension_id", extension.extensionId.toStdString()},
            {"permissions", permissions},
            {"state", extension.state.toStdString()},
            {"source", extension.source.toStdString()},
            {"official_store", extension.officialStore},
            {"store_url", extension.storeUrl.toStdString()},
            {"modified_at_ms", extension.modifiedAtMs},
            {"profile_path", extension.profilePath.toStdString()},
            {"trust", extension.trust.toStdString()}};
}

}  // namespace

// message_ is declared before what_ and so is initialised first; what_ must be built from the
// member because the parameter has been moved from. Keeping the UTF-8 copy lets what() return a
// pointer that lives as long as the exception.
BrowserExtensionServiceException::BrowserExtensionServiceException(QString message)
    : message_(std::move(message)), what_(message_.toStdString()) {}

BrowserExtensionScan BrowserExtensionService::scan() const {
    BrowserExtensionScan scan;
    for (const ExtensionRoot& root : extensionRoots()) {
        if (isFull(scan.items)) break;
        // The try block sits inside the loop, so a failing root does not stop the next one.
        // Walkers append straight to scan.items, which is why entries found before the failure
        // survive.
        try {
            if (root.kind == ExtensionRootKind::Chromium) {
                scanChromiumRoot(root, scan.items);
            } else {
                scanFirefoxRoot(root, scan.items);
            }
        } catch (const fs::filesystem_error&) {
            // An unreadable folder ends its own root; what it gave stays.
        }
    }
    // Sorting comes after the limit, so the order of the roots decides which entries are kept and
    // this only arranges them. QString compares by character code, which puts the Cyrillic browser
    // label after the Latin ones.
    std::sort(scan.items.begin(), scan.items.end(),
              [](const BrowserExtension& left, const BrowserExtension& right) {
                  if (left.browser != right.browser) return left.browser < right.browser;
                  const QString leftName = left.name.toLower();
                  const QString rightName = right.name.toLower();
                  if (leftName != rightName) return leftName < rightName;
                  return left.extensionId < right.extensionId;
              });
    return scan;
}

QCoro::Task<> BrowserExtensionService::openStore(BrowserExtension extension) const {
    const QString address = extension.storeUrl;
    // Tests the address itself and not the officialStore flag, since the caller can fill in any
    // field of the entry. Firefox, Opera and Yandex entries from a scan have no address and end
    // here.
    const bool official = !address.isEmpty() &&
                          (address.startsWith(kChromeStorePrefix) || address.startsWith(kEdgeStorePrefix));
    if (!official) {
        throw BrowserExtensionServiceException(
            QStringLiteral("Официальный магазин для этого расширения не подтверждён."));
    }
    ProcessRequest request;
    request.program = systemPath(QStringLiteral("/usr/bin/open"));
    request.arguments = {address};
    request.timeout = kOpenTimeLimit;
    const ProcessResult result = co_await runProcess(std::move(request));
    // Exit code 0 is the only success; any other result throws with the command's trimmed error
    // output after the colon.
    if (result.exitCode == 0) co_return;
    throw BrowserExtensionServiceException(QStringLiteral("Не удалось открыть официальный магазин") +
                                           QStringLiteral(": ") +
                                           QString::fromUtf8(result.standardError).trimmed());
}

void BrowserExtensionService::openManager(const BrowserExtension& extension) const {
    const auto page = std::find_if(
        managerPages().begin(), managerPages().end(),
        [&extension](const ManagerPage& candidate) { return candidate.label == extension.browser; });
    if (page == managerPages().end()) {
        throw BrowserExtensionServiceException(
            QStringLiteral("Страница управления расширениями недоступна для этого браузера."));
    }
    // The system-wide folder comes first, so when a browser is installed in both places that copy
    // is started. Without HOME only this folder is searched.
    QStringList folders{systemPath(QStringLiteral("/Applications"))};
    if (const std::optional<QString> home = homeFolder())
        folders.append(*home + QStringLiteral("/Applications"));
    QString executable;
    for (const QString& folder : folders) {
        const QString candidate = folder + QLatin1Char('/') + page->executable;
        if (QFileInfo(candidate).isFile()) {
            executable = candidate;
            break;
        }
    }
    if (executable.isEmpty()) {
        throw BrowserExtensionServiceException(
            QStringLiteral("Не найден ") + page->label +
            QStringLiteral(". Откройте браузер вручную и выберите меню «Расширения»."));
    }
    QProcess process;
    process.setProgram(executable);
    process.setArguments({page->address});
    // The browser outlives this call and may outlive the application, so its standard streams are
    // detached from the application's own.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // Reports only whether the process could be started; whether the browser then shows the page
    // is not known here.
    if (!process.startDetached()) {
        throw BrowserExtensionServiceException(QStringLiteral("Не удалось открыть страницу расширений: ") +
                                               process.errorString());
    }
}

// Writes the entries in the order the scan holds them, after its source label.
QString BrowserExtensionService::exportScan(const BrowserExtensionScan& scan, const QString& path) const {
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (const BrowserExtension& extension : scan.items) items.push_back(extensionJson(extension));
    const nlohmann::ordered_json document{{"source", scan.source.toStdString()}, {"items", items}};
    // The folder has to exist before the save, and mkpath() also succeeds when it already does. If
    // it fails, the save is not attempted, and both failures give the same message.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()) ||
        !saveAtomically(path, QByteArray::fromStdString(document.dump(2)))) {
        throw BrowserExtensionServiceException(QStringLiteral("Не удалось записать файл ") + path);
    }
    return path;
}
