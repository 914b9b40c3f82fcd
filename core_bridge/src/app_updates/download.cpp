/*
 * Streams a response into either a private file or memory, through a sink that the request code
 * feeds with the headers and then the body pieces. For a package, the sink makes a fresh
 * directory, writes and hashes a partial file, and download_package renames it once the digest has
 * been compared. Failures after the request starts go through one cleanup path. Removal acts only
 * on paths that match the engine's own directory layout, so callers may hand back a directory
 * without checking it first.
 */
#include "app_updates/download.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <optional>

#include "app_updates/private_directory.h"
#include "app_updates/sha256_text.h"
#include "ravirov_core/sha256.h"

namespace bridge::app_updates {
namespace fs = std::filesystem;

namespace {

constexpr int kDirectoryAttempts = 16;

// A new download-<pid>-<ns>-<attempt> directory, or nothing after a failure
// or sixteen collisions.
std::optional<fs::path> new_download_directory(const fs::path& downloads) {
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    for (int attempt = 0; attempt < kDirectoryAttempts; ++attempt) {
        const auto path = downloads / ("download-" + std::to_string(::getpid()) + "-" +
                                       std::to_string(nanoseconds) + "-" + std::to_string(attempt));
        // mkdir both tests and creates in one step, so a directory that already exists is never
        // taken over.
        if (::mkdir(path.c_str(), 0700) == 0) {
            if (is_private_directory(path)) return path;
            return std::nullopt;
        }
        // Only a name collision is worth another attempt; other errors would come back under the
        // next name too.
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

// Checks the declared length before any folder exists, then creates the
// download directory and the partial file, and writes and hashes each piece.
class PackageSink : public ResponseSink {
  public:
    explicit PackageSink(std::uint64_t cap) : cap_(cap) {}
    // Only closes the file. Deleting is left to remove(), since a finished download must outlive
    // its sink.
    ~PackageSink() override { close_file(); }

    std::optional<DownloadError> headers_complete(std::optional<std::uint64_t> length) override {
        // An undeclared length passes here; body_bytes then enforces the cap on what arrives.
        if (length && *length > cap_) return DownloadError::too_large;
        const auto downloads = downloads_directory();
        // The parent goes first because the helper creates a single level.
        if (create_private_download_directory(downloads.parent_path()) ||
            create_private_download_directory(downloads))
            return DownloadError::temp_directory_failed;
        auto directory = new_download_directory(downloads);
        if (!directory) return DownloadError::temp_directory_failed;
        directory_ = *directory;
        // O_EXCL and O_NOFOLLOW make the open fail on an existing file or link. The 0666 mode is
        // narrowed by the umask, and the 0700 directory limits access in any case.
        fd_ = ::open(partial().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd_ < 0) {
            ::rmdir(directory_.c_str());
            // An empty path tells remove() that nothing is left to delete.
            directory_.clear();
            return DownloadError::write_failed;
        }
        return std::nullopt;
    }

    std::optional<DownloadError> body_bytes(std::string_view bytes) override {
        // Counted before writing, so a piece that passes the cap is not written even in part: with
        // a cap of 10 and two pieces of 6, the second makes 12 and the file stays at 6.
        total_ += bytes.size();
        if (total_ > cap_) return DownloadError::too_large;
        while (!bytes.empty()) {
            const auto written = ::write(fd_, bytes.data(), bytes.size());
            if (written < 0 && errno == EINTR) continue;
            // Zero counts as a failure, since retrying without progress could loop forever.
            if (written <= 0) return DownloadError::write_failed;
            // write may take fewer bytes than offered; hashing just the accepted part keeps the
            // digest equal to the file's content.
            digest_.update(bytes.substr(0, static_cast<std::size_t>(written)));
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
        return std::nullopt;
    }

    // Closes the file and names the digest; nothing when closing failed.
    std::optional<std::string> finish() {
        // A delayed write error can surface at close, so the digest is given only after that has
        // succeeded.
        if (!close_file()) return std::nullopt;
        return digest_.hex_digest();
    }

    // Removes what this download made, if it made anything.
    void remove() {
        close_file();
        if (!directory_.empty()) remove_created_download(directory_, partial());
    }

    const fs::path& directory() const { return directory_; }
    fs::path partial() const { return directory_ / "package.partial"; }
    std::uint64_t total() const { return total_; }

  private:
    bool close_file() {
        if (fd_ < 0) return true;
        const bool closed = ::close(fd_) == 0;
        // Forgotten even when close fails, because the number may soon belong to another file.
        // Later calls then return true without closing again, which lets finish(), remove() and
        // the destructor follow one another.
        fd_ = -1;
        return closed;
    }

    std::uint64_t cap_;
    std::uint64_t total_ = 0;
    fs::path directory_;
    int fd_ = -1;
    ravirov::Sha256 digest_;
};

// Collects the body in a string under the same cap rules, without touching the disk.
class MemorySink : public ResponseSink {
  public:
    explicit MemorySink(std::uint64_t cap) : cap_(cap) {}

    std::optional<DownloadError> headers_complete(std::optional<std::uint64_t> length) override {
        if (length && *length > cap_) return DownloadError::too_large;
        return std::nullopt;
    }

    std::optional<DownloadError> body_bytes(std::string_view bytes) override {
        // Compares with the room left: with a cap of 10 and 8 bytes held, 2 more fit and 3 are
        // refused. The subtraction cannot wrap, as body never grows past the cap.
        if (bytes.size() > cap_ - body.size()) return DownloadError::too_large;
        body.append(bytes);
        return std::nullopt;
    }

    std::string body;

  private:
    std::uint64_t cap_;
};

// The engine's own download directories: private, below a private downloads folder.
bool engine_download_directory(const fs::path& directory) {
    const auto downloads = downloads_directory();
    // The parent must equal the downloads path exactly, so a deeper directory is refused.
    return is_private_directory(downloads) && directory.parent_path() == downloads &&
           is_private_directory(directory);
}

}  // namespace

fs::path downloads_directory() { return update_engine_directory() / "downloads"; }

std::optional<DownloadError> create_private_download_directory(const fs::path& path) {
    if (!ensure_private_directory(path)) return DownloadError::temp_directory_failed;
    return std::nullopt;
}

std::variant<DownloadedPackage, DownloadError> download_package(
    std::string_view url, const std::vector<std::string>& allowed_domains, std::string_view expected_sha256,
    std::uint64_t cap) {
    // Both argument checks run before the network is used or a directory made.
    if (cap == 0) return DownloadError::too_large;
    if (!expected_sha256.empty() && !is_sha256_text(expected_sha256)) return DownloadError::hash_invalid;
    PackageSink sink(cap);
    const auto fetched = request_following_verified_redirects(url, allowed_domains, sink);
    // Every refusal from here on deletes the partial file and its directory before returning the
    // error.
    const auto fail = [&](DownloadError error) {
        sink.remove();
        return error;
    };
    if (const auto* error = std::get_if<DownloadError>(&fetched)) return fail(*error);
    const auto digest = sink.finish();
    if (!digest) return fail(DownloadError::write_failed);
    if (!expected_sha256.empty() && !same_sha256_text(*digest, expected_sha256))
        return fail(DownloadError::hash_mismatch);
    const auto verified = sink.directory() / kVerifiedPackageName;
    // The verified name is given last, to a closed file that passed whatever digest check was
    // asked for. The rename stays inside one directory, so no data is copied; if it fails, the
    // partial file still has its old name and fail() can remove it.
    if (::rename(sink.partial().c_str(), verified.c_str()) != 0) return fail(DownloadError::write_failed);
    return DownloadedPackage{verified, std::get<std::string>(fetched), *digest, sink.directory(),
                             sink.total()};
}

std::variant<FetchedBytes, DownloadError> fetch_bounded_bytes(std::string_view url,
                                                              const std::vector<std::string>& allowed_domains,
                                                              std::uint64_t cap) {
    MemorySink sink(cap);
    auto fetched = request_following_verified_redirects(url, allowed_domains, sink);
    if (const auto* error = std::get_if<DownloadError>(&fetched)) return *error;
    return FetchedBytes{std::move(sink.body), std::get<std::string>(std::move(fetched))};
}

bool has_package_extension(const fs::path& package, std::string_view extension) {
    // The extension includes its dot and is compared with case, so "a.DMG" does not match ".dmg".
    return package.extension() == extension || package.filename().native() == kVerifiedPackageName;
}

void remove_created_download(const fs::path& directory, const fs::path& partial) {
    // The file must lie directly in the directory. The rmdir below succeeds only on an empty
    // directory, so one holding other files stays.
    if (!engine_download_directory(directory) || partial.parent_path() != directory) return;
    ::unlink(partial.c_str());
    ::rmdir(directory.c_str());
}

void discard_downloaded_package(const DownloadedPackage& package) {
    // The path is rebuilt from the directory and the fixed name, so a package struct naming
    // another file deletes nothing.
    if (package.path != package.directory / kVerifiedPackageName ||
        !engine_download_directory(package.directory))
        return;
    ::unlink(package.path.c_str());
    ::rmdir(package.directory.c_str());
}

}  // namespace bridge::app_updates
