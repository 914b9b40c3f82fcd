#pragma once

#include <QSslConfiguration>

// The TLS settings of the application's own HTTPS requests: the system's
// certificate authorities, and in test builds also the one named by
// KALVOR_TEST_CA_FILE (the local test server's). Release builds have no switch
// that changes whom they trust.
QSslConfiguration applicationTlsConfiguration();
