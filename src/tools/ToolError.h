#pragma once
// A failure of a database tool command that is not the database's own: a
// file that cannot be read, a name that does not exist, bad arguments.

#include <QString>

#include <stdexcept>

namespace th::tools {

class ToolError : public std::runtime_error {
public:
    explicit ToolError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace th::tools
