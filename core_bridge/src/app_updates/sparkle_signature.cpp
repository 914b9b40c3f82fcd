/*
 * Checks a downloaded archive against its Ed25519 signature. verify_sparkle_archive_signature
 * decodes the key and signature texts first, then opens the archive, maps it into memory and
 * verifies the mapped bytes. Descriptor and MappedFile release the file and the mapping on every
 * return path. An empty result means that the signature matches; otherwise the error names the
 * first check that failed.
 */
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>

#include "app_updates/base64url.h"
#include "app_updates/ed25519.h"
#include "app_updates/sparkle.h"
#include "ravirov_core/white_space.h"

namespace bridge::app_updates {
namespace {

// Sole owner of a file descriptor; copying is disabled because two owners would close the same
// number twice.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

// The file's bytes mapped read-only for as long as the check runs.
class MappedFile {
  public:
    MappedFile(int fd, std::size_t size)
        : size_(size), data_(size == 0 ? nullptr : ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0)) {}
    ~MappedFile() {
        if (data_ != nullptr && data_ != MAP_FAILED) ::munmap(data_, size_);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    bool valid() const { return data_ != MAP_FAILED; }
    std::string_view bytes() const {
        return data_ == nullptr ? std::string_view()
                                : std::string_view(static_cast<const char*>(data_), size_);
    }

  private:
    std::size_t size_;
    void* data_;
};

}  // namespace

std::string_view sparkle_error_code(SparkleSignatureError error) {
    // Indexed by the enumerator's value, so the order must follow SparkleSignatureError.
    static constexpr std::array<std::string_view, 6> kCodes = {
        "sparkle_signature_public_key_missing",
        "sparkle_signature_public_key_invalid",
        "sparkle_signature_invalid",
        "sparkle_signature_package_unavailable",
        "sparkle_signature_package_too_large",
        "sparkle_signature_mismatch",
    };
    return kCodes[static_cast<std::size_t>(error)];
}

std::optional<SparkleSignatureError> verify_sparkle_archive_signature(const std::filesystem::path& archive,
                                                                      std::string_view public_key,
                                                                      std::string_view signature) {
    const auto key_text = ravirov::trim_white_space(public_key);
    if (key_text.empty()) return SparkleSignatureError::public_key_missing;
    const auto key = decode_base64(key_text);
    if (!key) return SparkleSignatureError::public_key_invalid;
    const auto signature_bytes = decode_base64(ravirov::trim_white_space(signature));
    if (!signature_bytes) return SparkleSignatureError::signature_invalid;
    // Sizes are checked after both texts have decoded, so a 31-byte key beside an undecodable
    // signature reports the signature. Ed25519 keys take 32 bytes and signatures 64.
    if (key->size() != 32) return SparkleSignatureError::public_key_invalid;
    if (signature_bytes->size() != 64) return SparkleSignatureError::signature_invalid;

    // O_NOFOLLOW refuses a symbolic link as the last path component, and O_NONBLOCK keeps the open
    // from waiting on a FIFO. The type and size are then read from the descriptor, so they
    // describe the very file that is mapped.
    const Descriptor file(::open(archive.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    struct stat status {};
    if (file.get() < 0 || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return SparkleSignatureError::package_unavailable;
    if (static_cast<std::uint64_t>(status.st_size) > kSignedArchiveLimit)
        return SparkleSignatureError::package_too_large;
    const MappedFile mapped(file.get(), static_cast<std::size_t>(status.st_size));
    if (!mapped.valid()) return SparkleSignatureError::package_unavailable;

    const auto verifier = Ed25519PublicKey::from_raw(*key);
    if (!verifier) return SparkleSignatureError::public_key_invalid;
    if (!verifier->verifies(mapped.bytes(), *signature_bytes)) return SparkleSignatureError::mismatch;
    return std::nullopt;
}

}  // namespace bridge::app_updates
