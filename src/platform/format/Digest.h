#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

class QIODevice;

namespace th {

// SHA-256 digests, as lower-case hex text, through the system's crypto
// library (several times faster than Qt's own on files of megabytes).
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void add(QByteArrayView bytes);
    // Reads the device to its end; false when reading fails.
    bool add(QIODevice& device);
    // The digest of what was added; the digest is done with it.
    QByteArray hex();

    static QByteArray hex(QByteArrayView bytes);

private:
    struct Context;
    std::unique_ptr<Context> m;
};

} // namespace th
