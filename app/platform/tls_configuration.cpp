/*
 * Builds on a copy of Qt's default TLS settings, so additions here leave the process-wide default
 * unchanged.
 */
#include "platform/tls_configuration.h"

#include <QSslCertificate>
#include <cstdlib>

QSslConfiguration applicationTlsConfiguration() {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
#ifdef KALVOR_TEST_HOOKS
    // An empty value counts as unset.
    if (const char* caFile = std::getenv("KALVOR_TEST_CA_FILE"); caFile != nullptr && *caFile != '\0') {
        configuration.addCaCertificates(QSslCertificate::fromPath(QString::fromLocal8Bit(caFile)));
    }
#endif
    return configuration;
}
