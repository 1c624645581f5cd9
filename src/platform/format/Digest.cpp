/*
 * Computes SHA-256 through OpenSSL's EVP interface. A Sha256 owns one digest context, which is
 * initialised in the constructor and fed by add() from bytes or from a whole device. hex()
 * finishes the digest and returns it as lower-case hex text, so it ends the object's use. The
 * static hex() does all three steps for a single buffer.
 */
#include "platform/format/Digest.h"

#include <QIODevice>

#include <openssl/evp.h>

#include <new>

namespace th {

struct Sha256::Context {
    // A null context from EVP_MD_CTX_new is caught by the constructor, which throws.
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    ~Context() { EVP_MD_CTX_free(ctx); }
};

namespace {

// The algorithm fetched once: looking it up by name on each digest costs
// more than digesting a short text.
const EVP_MD* sha256() {
    // A function-local static is initialised only once, even under threads. A failed fetch leaves
    // it null, so every later construction throws.
    static EVP_MD* const md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    return md;
}

} // namespace

Sha256::Sha256() : m(std::make_unique<Context>()) {
    // A missing context, a missing algorithm or a failed init is reported as std::bad_alloc, so a
    // constructed object always holds a ready digest.
    if (!m->ctx || !sha256() || EVP_DigestInit_ex(m->ctx, sha256(), nullptr) != 1)
        throw std::bad_alloc();
}

Sha256::~Sha256() = default;

void Sha256::add(QByteArrayView bytes) {
    EVP_DigestUpdate(m->ctx, bytes.data(), size_t(bytes.size()));
}

bool Sha256::add(QIODevice& device) {
    // The file is read in 64 KiB chunks, so a large file is never held in memory whole.
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = device.read(buffer, sizeof buffer);
        if (n < 0)
            return false;
        // A read of zero bytes ends the loop. It counts as success only when the device reports it
        // is at its end; a device that merely has no data yet gives false.
        if (n == 0)
            return device.atEnd();
        add(QByteArrayView(buffer, n));
    }
}

QByteArray Sha256::hex() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // size receives the digest length, 32 bytes for SHA-256, so the hex text is 64 characters.
    EVP_DigestFinal_ex(m->ctx, digest, &size);
    return QByteArray(reinterpret_cast<const char*>(digest), int(size)).toHex();
}

QByteArray Sha256::hex(QByteArrayView bytes) {
    Sha256 h;
    h.add(bytes);
    return h.hex();
}

} // namespace th
