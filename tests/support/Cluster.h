#pragma once
// A PostgreSQL cluster of one test's own, which the test stops and starts
// (scripts/pg-start, scripts/pg-stop from TALLYHAWK_SOURCE_DIR). It listens
// on a free port just above the shared test server's, which it never touches.

#include "platform/db/Database.h"

#include <QString>
#include <QTemporaryDir>

namespace th::test {

class Cluster {
public:
    Cluster(); // made and started
    ~Cluster();
    Cluster(const Cluster&) = delete;
    Cluster& operator=(const Cluster&) = delete;

    bool ok() const { return m_running && m_skip.isEmpty(); }
    bool running() const { return m_running; }
    QString skipReason() const { return m_skip; }
    // What the scripts said when the last start or stop failed.
    QString lastError() const { return m_error; }
    int port() const { return m_port; }
    // The cluster's client authentication file.
    QString hbaFile() const;
    // The connection text of a database of the cluster.
    ConnectionText text(const QString& database = QStringLiteral("postgres"),
                        const QString& user = QStringLiteral("postgres")) const;

    bool stop();
    bool start();

private:
    bool script(const QString& name, const QStringList& args);

    QTemporaryDir m_tmp;
    QString m_dir;
    int m_port = 0;
    bool m_running = false;
    QString m_skip, m_error;
};

} // namespace th::test

// Starts a Cluster, or skips (fails, when the test command requires the
// server) when PostgreSQL is not there.
#define TH_OPEN_CLUSTER(var)                                                                       \
    th::test::Cluster var;                                                                         \
    if (!var.ok()) {                                                                               \
        if (qEnvironmentVariableIsSet("TALLYHAWK_REQUIRE_PG"))                                     \
            QFAIL(qPrintable(var.skipReason()));                                                   \
        QSKIP(qPrintable(var.skipReason()));                                                       \
    }
