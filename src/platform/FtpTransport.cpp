#include "platform/FtpTransport.h"

// Placeholder body: the transport over libcurl replaces it.

namespace th::ftp {

FtpError::FtpError(const QString& m, int c)
    : std::runtime_error(m.toStdString()), message(m), code(c) {}

std::unique_ptr<FtpConnection> connect(const FtpSite&, const QString&) {
    throw FtpError(QStringLiteral("FTP is not available."));
}

} // namespace th::ftp
