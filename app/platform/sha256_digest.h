#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

struct evp_md_ctx_st;

// A running SHA-256 over data handed in piece by piece.
class Sha256Digest {
  public:
    Sha256Digest();
    ~Sha256Digest();
    Sha256Digest(const Sha256Digest&) = delete;
    Sha256Digest& operator=(const Sha256Digest&) = delete;

    void add(const QByteArray& bytes);

    // The digest as 64 lower-case hexadecimal digits; ends the digest.
    QString finishHex();

  private:
    struct ContextFree {
        void operator()(evp_md_ctx_st* context) const;
    };
    std::unique_ptr<evp_md_ctx_st, ContextFree> context_;
};
