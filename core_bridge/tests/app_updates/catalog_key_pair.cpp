#include "catalog_key_pair.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdio>
#include <stdexcept>

#include "app_updates/base64url.h"

namespace app_updates_test {

using bridge::app_updates::encode_base64url;

void CatalogKeyPair::Release::operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }

CatalogKeyPair::CatalogKeyPair() : key_file_(folder_.root() / "catalog_key.pem") {
    const auto run = bridge_test::run_program(
        "/usr/bin/openssl", {"genpkey", "-algorithm", "ed25519", "-out", key_file_.string()}, {});
    if (run.exit_status != 0) throw std::runtime_error("openssl genpkey failed: " + run.err);
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(key_file_.c_str(), "r"), &std::fclose);
    if (!file) throw std::runtime_error("cannot open " + key_file_.string());
    key_.reset(PEM_read_PrivateKey(file.get(), nullptr, nullptr, nullptr));
    if (!key_) throw std::runtime_error("cannot read " + key_file_.string());
}

std::string CatalogKeyPair::public_key() const {
    std::string raw(32, '\0');
    std::size_t length = raw.size();
    if (EVP_PKEY_get_raw_public_key(key_.get(), reinterpret_cast<unsigned char*>(raw.data()), &length) != 1) {
        throw std::runtime_error("no raw public key");
    }
    return encode_base64url(raw);
}

std::string CatalogKeyPair::sign(std::string_view bytes) const {
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    std::string signature(64, '\0');
    std::size_t length = signature.size();
    if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key_.get()) != 1 ||
        EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) != 1) {
        throw std::runtime_error("signing failed");
    }
    return signature;
}

std::string CatalogKeyPair::envelope(std::string_view payload) const {
    return envelope_json(encode_base64url(payload), encode_base64url(sign(payload)));
}

std::string envelope_json(std::string_view payload, std::string_view signature, std::string_view schema) {
    return "{\"payload\":\"" + std::string(payload) + "\",\"schema_version\":" + std::string(schema) +
           ",\"signature\":\"" + std::string(signature) + "\"}\n";
}

}  // namespace app_updates_test
