#pragma once

#include <sys/types.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// The shared Python HTTPS test server on 127.0.0.1 with a certificate of a CA
// made by openssl for this run. The certificate names feed.localhost,
// dl.feed.localhost and evil.localhost, which libcurl reaches on loopback.
namespace app_updates_test {

class LocalHttpsServer {
  public:
    explicit LocalHttpsServer(const std::filesystem::path& folder);
    ~LocalHttpsServer();
    LocalHttpsServer(const LocalHttpsServer&) = delete;
    LocalHttpsServer& operator=(const LocalHttpsServer&) = delete;

    std::filesystem::path ca_file() const { return folder_ / "ca.pem"; }
    int port() const { return port_; }
    // https://HOST:PORT
    std::string origin(const std::string& host = "feed.localhost") const;

    // Serves `body` at the path with the given status, headers and length rule.
    void route(const std::string& path, const std::string& body, int status = 200,
               const nlohmann::json& headers = nlohmann::json::object(),
               const nlohmann::json& length = "declared");
    void redirect(const std::string& path, const std::string& location, int status = 302);

    // The Host header of every request served so far, in order.
    std::vector<std::string> hosts() const;

  private:
    void write_routes() const;

    std::filesystem::path folder_;
    nlohmann::json routes_ = nlohmann::json::object();
    // Counts every body written, so a replaced route never reuses a live body file.
    std::size_t bodies_written_ = 0;
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace app_updates_test
