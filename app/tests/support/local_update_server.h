/*
 * Runs a local HTTPS server for tests, as a Python child process whose certificate is signed by an
 * authority made with openssl. The temporary folder links the two processes: serve() and
 * redirect() update the route table in memory and write it out as a JSON file, and requests()
 * parses the log kept beside it. The constructor returns only after the child has printed its
 * port, so url() and server() can be used at once.
 */
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "domain/updates/update_server.h"

// A test certificate authority and a server certificate for 127.0.0.1, made by
// the openssl program once per test run.
class TestCertificates {
  public:
    // The static local is built on the first call and reused afterwards. If openssl fails, the
    // constructor's exception leaves it unbuilt, and the next call tries again.
    static const TestCertificates& instance() {
        static const TestCertificates certificates;
        return certificates;
    }
    QString caFile() const { return folder_.filePath(QStringLiteral("ca.pem")); }
    QString certificateFile() const { return folder_.filePath(QStringLiteral("server.pem")); }
    QString keyFile() const { return folder_.filePath(QStringLiteral("server.key")); }

  private:
    TestCertificates() {
        QFile extensions(folder_.filePath(QStringLiteral("server.ext")));
        extensions.open(QIODevice::WriteOnly);
        extensions.write(
            "subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\nextendedKeyUsage="
            "serverAuth\n");
        // Closing flushes the text to disk before openssl, a separate process, reads it.
        extensions.close();
        // Without -nodes openssl would ask for a passphrase to encrypt the key, and no one is
        // there to answer.
        const QStringList ecKey = {QStringLiteral("-newkey"), QStringLiteral("ec"),
                                   QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                                   QStringLiteral("-nodes")};
        // With -x509 the request becomes a self-signed certificate, the authority that signs the
        // server's one below.
        openssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey +
                QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"),
                            QStringLiteral("ca.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                            QStringLiteral("-subj"), QStringLiteral("/CN=Kalvor Ravirov Test CA")});
        openssl(QStringList{QStringLiteral("req")} + ecKey +
                QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"), QStringLiteral("-out"),
                            QStringLiteral("server.csr"), QStringLiteral("-subj"),
                            QStringLiteral("/CN=127.0.0.1")});
        // Needs the files of both earlier calls. The extensions come from server.ext because the
        // signing request carries none.
        openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                 QStringLiteral("server.csr"), QStringLiteral("-CA"), QStringLiteral("ca.pem"),
                 QStringLiteral("-CAkey"), QStringLiteral("ca.key"), QStringLiteral("-CAcreateserial"),
                 QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"),
                 QStringLiteral("server.ext"), QStringLiteral("-out"), QStringLiteral("server.pem")});
    }

    void openssl(const QStringList& arguments) const {
        QProcess process;
        // The bare file names in the arguments resolve here, which keeps keys and certificates
        // inside the temporary folder.
        process.setWorkingDirectory(folder_.path());
        process.start(QStringLiteral("openssl"), arguments);
        // The wait also returns false when openssl cannot be started, so that case throws too.
        if (!process.waitForFinished(30000) || process.exitCode() != 0) {
            throw std::runtime_error("openssl failed: " + process.readAllStandardError().toStdString());
        }
    }

    QTemporaryDir folder_;
};

// The Python interpreter itself, looked up once: "python3" may be a launcher
// that takes longer to start than a whole test.
inline QString pythonInterpreter() {
    static const QString interpreter = [] {
        QProcess process;
        process.start(QStringLiteral("python3"),
                      {QStringLiteral("-c"), QStringLiteral("import sys; print(sys.executable)")});
        process.waitForFinished(30000);
        const QString path = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
        // An empty path means the lookup printed nothing, for instance because it could not start;
        // the plain command name is used then.
        return path.isEmpty() ? QStringLiteral("python3") : path;
    }();
    return interpreter;
}

// The HTTPS test server (support/https_test_server.py) on 127.0.0.1 with a free
// port, trusted through KALVOR_TEST_CA_FILE while it lives. Routes are set per
// test; every request it received can be read back.
class LocalUpdateServer {
  public:
    LocalUpdateServer() {
        const auto& certificates = TestCertificates::instance();
        ::setenv("KALVOR_TEST_CA_FILE", QFile::encodeName(certificates.caFile()).constData(), 1);
        // The routes file has to exist before the server starts, so that a request arriving before
        // any serve() finds an empty table.
        setRoutes(nlohmann::json::object());
        // Only the error channel is forwarded to the test's own output; standard output stays
        // readable here for the port.
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(pythonInterpreter(),
                       {QStringLiteral(KALVOR_APP_TEST_SUPPORT_DIR "/https_test_server.py"), folder_.path(),
                        certificates.certificateFile(), certificates.keyFile()});
        if (!process_.waitForReadyRead(15000)) throw std::runtime_error("the test server did not start");
        // The first output line holds the port as text: "43127\n" is trimmed and becomes 43127.
        port_ = process_.readLine().trimmed().toInt();
    }
    ~LocalUpdateServer() {
        process_.kill();
        // Waits until the killed process is gone, for up to five seconds, before the members are
        // destroyed.
        process_.waitForFinished(5000);
        ::unsetenv("KALVOR_TEST_CA_FILE");
    }
    LocalUpdateServer(const LocalUpdateServer&) = delete;
    LocalUpdateServer& operator=(const LocalUpdateServer&) = delete;

    int port() const { return port_; }
    UpdateServer server() const { return UpdateServer{QStringLiteral("127.0.0.1"), port_}; }
    QString url(const QString& path) const {
        // PATH brings its own leading slash. It is filled in last, so an escape in it such as %20
        // is not taken for a place marker.
        return QStringLiteral("https://127.0.0.1:%1%2").arg(port_).arg(path);
    }

    // Serves BODY at PATH; ANSWER holds the other fields of a route.
    void serve(const QString& path, const QByteArray& body,
               nlohmann::json answer = nlohmann::json::object()) {
        // Each call gets a new file (body-0, then body-1), so serving a path again does not
        // overwrite a body the server may still be reading.
        const QString name = QStringLiteral("body-%1").arg(bodies_++);
        QFile file(folder_.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(body);
        // The body is complete on disk before the route that names it is published.
        file.close();
        answer["body"] = name.toStdString();
        routes_[path.toStdString()] = std::move(answer);
        setRoutes(routes_);
    }

    // Answers PATH with a redirect to LOCATION.
    void redirect(const QString& path, const QString& location, int status = 302) {
        routes_[path.toStdString()] = {{"status", status},
                                       {"headers", {{"location", location.toStdString()}}}};
        setRoutes(routes_);
    }

    std::vector<nlohmann::json> requests() const {
        std::vector<nlohmann::json> received;
        QFile log(folder_.filePath(QStringLiteral("requests.jsonl")));
        // With no log file to open, the result is an empty list.
        if (!log.open(QIODevice::ReadOnly)) return received;
        while (!log.atEnd()) received.push_back(nlohmann::json::parse(log.readLine().toStdString()));
        return received;
    }

  private:
    void setRoutes(const nlohmann::json& routes) {
        // Swapped in whole: the server reads the routes on every request.
        QSaveFile file(folder_.filePath(QStringLiteral("routes.json")));
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray::fromStdString(routes.dump()));
        // Until commit() renames the finished temporary file over routes.json, readers still see
        // the old table.
        file.commit();
    }

    // Declared before process_, so the folder is removed after the process object is destroyed.
    QTemporaryDir folder_;
    QProcess process_;
    nlohmann::json routes_ = nlohmann::json::object();
    int bodies_ = 0;
    int port_ = 0;
};
