/*
 * Runs a PostgreSQL cluster private to one test, driving it through bash scripts under
 * TALLYHAWK_SOURCE_DIR/scripts. The constructor looks for a free loopback port in the 60 ports
 * above TALLYHAWK_PG_PORT and starts the cluster on the first one where start succeeds; if that
 * fails, or the variables are unset, it records a skip reason instead. start and stop set
 * m_running from what the script returns, script keeps the script output or the log tails in
 * m_error, and the destructor stops a cluster that is still running.
 */
#include "support/Cluster.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace th::test {

namespace {
// Whether nothing listens on the loopback port yet.
bool portFree(int port) {
    // The bind succeeds only while nothing holds the port. The socket is closed again at once, so
    // the port can still be taken before the server starts; the constructor's loop then simply
    // moves on to the next port.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(quint16(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool free = ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return free;
}
} // namespace

// m_dir is built from m_tmp in the initializer list. This works because m_tmp is declared before
// m_dir in the class.
Cluster::Cluster() : m_dir(m_tmp.filePath(QStringLiteral("pg"))) {
    // the cluster belongs to the postgres user when the test runs as root
    QFile::setPermissions(m_tmp.path(),
                          QFile::permissions(m_tmp.path()) | QFile::ExeGroup | QFile::ExeOther);
    // qEnvironmentVariableIntValue returns 0 for a variable that is unset or not a number, so the
    // <= 0 test covers both cases.
    const int shared = qEnvironmentVariableIntValue("TALLYHAWK_PG_PORT");
    if (shared <= 0 || !qEnvironmentVariableIsSet("TALLYHAWK_SOURCE_DIR")) {
        m_skip = QStringLiteral("no PostgreSQL test server (TALLYHAWK_PG_PORT or "
                                "TALLYHAWK_SOURCE_DIR unset)");
        return;
    }
    // tests running side by side may pick the same port: the loser takes the next
    for (int port = shared + 1; port <= shared + 60 && port < 65536 && !m_running; ++port) {
        if (!portFree(port))
            continue;
        m_port = port;
        m_running = start();
    }
    if (!m_running)
        m_skip = QStringLiteral("could not start a cluster of the test's own: %1").arg(m_error);
}

Cluster::~Cluster() {
    if (m_running)
        stop();
}

QString Cluster::hbaFile() const {
    return m_dir + QStringLiteral("/data/pg_hba.conf");
}

ConnectionText Cluster::text(const QString& database, const QString& user) const {
    ConnectionText t;
    t.kind = DbKind::Postgres;
    t.host = QStringLiteral("127.0.0.1");
    t.port = m_port;
    t.database = database;
    t.user = user;
    return t;
}

bool Cluster::stop() {
    // m_running becomes the inverse of the script's success, so a failed stop leaves the cluster
    // marked running and the destructor tries to stop it again.
    m_running = !script(QStringLiteral("pg-stop"), {m_dir});
    return !m_running;
}

bool Cluster::start() {
    m_running = script(QStringLiteral("pg-start"), {m_dir, QString::number(m_port)});
    return m_running;
}

bool Cluster::script(const QString& name, const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("bash"), QStringList{QDir(qEnvironmentVariable("TALLYHAWK_SOURCE_DIR"))
                                                    .filePath(QStringLiteral("scripts/") + name)} +
                                        args);
    // After 180 seconds the script is killed and waited for, so no process is left behind, and the
    // failure is recorded by name.
    if (!p.waitForFinished(180000)) {
        p.kill();
        p.waitForFinished();
        m_error = name + QStringLiteral(" did not finish");
        return false;
    }
    // The merged output is kept even when the script succeeds. On failure, the last 2000 bytes of
    // each log file that can be opened are appended to it.
    m_error = QString::fromLocal8Bit(p.readAll()).trimmed();
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        return true;
    for (const char* log : {"initdb.log", "tls.log", "server.log"}) {
        QFile f(m_dir + u'/' + QString::fromLatin1(log));
        if (f.open(QIODevice::ReadOnly))
            m_error += u'\n' + QString::fromLocal8Bit(f.readAll().right(2000)).trimmed();
    }
    return false;
}

} // namespace th::test
