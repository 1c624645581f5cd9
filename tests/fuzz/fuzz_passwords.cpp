// Password.dat as the login reads it, and a change written over it: the
// lines that are no user must be kept as they are.
#include "FuzzSupport.h"

#include "core/Passwords.h"

using namespace th;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const QString path = fuzz::writeScratch(QStringLiteral("Password.dat"), bytes);
    Passwords p(path);
    if (!p.load().isEmpty())
        return 0;
    for (const UserEntry& u : p.users()) {
        if (!p.find(u.name) || !Passwords::validName(u.name))
            std::abort();
    }
    p.find(QStringLiteral("admin"));
    // a change that hashes nothing: the role of the first user, when there is one
    if (!p.users().empty()) {
        const UserEntry first = p.users().front();
        const PasswordChange c = p.changeRole(first.name, first.role);
        if (c.failed())
            std::abort();
        Passwords again(path);
        if (!again.load().isEmpty() || again.users().size() != p.users().size())
            std::abort();
    }
    return 0;
}
