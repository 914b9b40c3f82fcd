/*
 * Runs a Python HTTPS server as a child process and steers it through files in one folder. The
 * constructor makes the certificates, writes an empty route table, starts the child and waits for
 * the port it prints, so origin() and route() work as soon as the object exists. Routes reach the
 * child as routes.json and body files, requests come back as lines of requests.jsonl, and the
 * destructor stops the child.
 */
#include "local_https_server.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

#include "application_bundles.h"
#include "bridge_runner.h"

extern char** environ;

namespace app_updates_test {
namespace fs = std::filesystem;

namespace {

void openssl(const fs::path& folder, const std::vector<std::string>& arguments) {
    // The word after the script becomes $0, here the folder; the rest become "$@" and reach
    // openssl unsplit, so a folder with spaces works.
    std::vector<std::string> full{"-c", "cd \"$0\" && exec openssl \"$@\"", folder.string()};
    full.insert(full.end(), arguments.begin(), arguments.end());
    const auto run = bridge_test::run_program("/bin/sh", full, {{"PATH", "/usr/bin:/bin"}});
    if (run.exit_status != 0) throw std::runtime_error("openssl failed: " + run.err);
}

void make_certificates(const fs::path& folder) {
    bridge_test::write_bytes(
        folder / "server.ext",
        "subjectAltName=DNS:feed.localhost,DNS:dl.feed.localhost,DNS:evil.localhost,"
        "DNS:localhost,IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
    const std::vector<std::string> ec_key = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                             "-nodes"};
    auto ca = std::vector<std::string>{"req", "-x509"};
    ca.insert(ca.end(), ec_key.begin(), ec_key.end());
    ca.insert(ca.end(),
              {"-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj", "/CN=Kalvor Bridge Test CA"});
    openssl(folder, ca);
    auto request = std::vector<std::string>{"req"};
    request.insert(request.end(), ec_key.begin(), ec_key.end());
    request.insert(request.end(),
                   {"-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=feed.localhost"});
    openssl(folder, request);
    openssl(folder, {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                     "-CAcreateserial", "-days", "2", "-extfile", "server.ext", "-out", "server.pem"});
}

}  // namespace

LocalHttpsServer::LocalHttpsServer(const fs::path& folder) : folder_(folder) {
    fs::create_directories(folder_);
    make_certificates(folder_);
    write_routes();
    int output[2];
    if (::pipe(output) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    const std::string python = "/usr/bin/python3";
    const std::string script = KALVOR_HTTPS_TEST_SERVER;
    // argv points into these strings, so storage must stay unchanged until posix_spawn has
    // returned.
    std::vector<std::string> storage{python, script, folder_.string(), (folder_ / "server.pem").string(),
                                     (folder_ / "server.key").string()};
    std::vector<char*> argv;
    for (auto& item : storage) argv.push_back(item.data());
    argv.push_back(nullptr);
    const int error = ::posix_spawn(&pid_, python.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    if (error != 0) throw std::runtime_error("cannot start the test server");
    // The parent has closed its write end, so a child that exits without printing ends the loop at
    // end of file instead of blocking it.
    std::string line;
    char c = 0;
    while (::read(output[0], &c, 1) == 1 && c != '\n') line.push_back(c);
    ::close(output[0]);
    port_ = std::stoi(line);
}

LocalHttpsServer::~LocalHttpsServer() {
    // kill with the initial -1 would signal every process it may; waitpid then reaps the child so
    // that no zombie stays.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
}

std::string LocalHttpsServer::origin(const std::string& host) const {
    return "https://" + host + ":" + std::to_string(port_);
}

void LocalHttpsServer::route(const std::string& path, const std::string& body, int status,
                             const nlohmann::json& headers, const nlohmann::json& length) {
    // The body file is written before routes.json names it, so the table does not point at a file
    // still to come.
    const auto file = "body-" + std::to_string(bodies_written_++);
    bridge_test::write_bytes(folder_ / file, body);
    routes_[path] = {{"status", status}, {"headers", headers}, {"body", file}, {"length", length}};
    write_routes();
}

void LocalHttpsServer::redirect(const std::string& path, const std::string& location, int status) {
    route(path, "moved", status, {{"location", location}});
}

// Without a log file the list is empty; a request without a Host header still counts, as an empty
// text.
std::vector<std::string> LocalHttpsServer::hosts() const {
    std::vector<std::string> hosts;
    std::ifstream log(folder_ / "requests.jsonl");
    for (std::string line; std::getline(log, line);)
        hosts.push_back(nlohmann::json::parse(line)["headers"].value("host", ""));
    return hosts;
}

void LocalHttpsServer::write_routes() const {
    bridge_test::write_bytes(folder_ / "routes.json", routes_.dump());
}

}  // namespace app_updates_test
