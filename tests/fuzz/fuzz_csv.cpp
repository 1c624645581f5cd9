// The database tool's CSV loads: the reader over bytes given at once and
// over a source that hands them over in small pieces (both must read the
// same records), and the load of the file into a table of the schema.
// The first byte picks the table and the size of the pieces.
#include "FuzzSupport.h"

#include "tools/Csv.h"
#include "tools/CsvLoader.h"
#include "tools/ToolError.h"

#include <cstring>

using namespace th;
using namespace th::tools;

namespace {

// Bytes handed over a few at a time.
class Trickle final : public CsvSource {
public:
    Trickle(QByteArrayView data, qsizetype piece) : m_data(data), m_piece(piece) {}
    qsizetype read(char* data, qsizetype size) override {
        const qsizetype n = qMin(qMin(size, m_piece), m_data.size() - m_pos);
        std::memcpy(data, m_data.data() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }

private:
    QByteArrayView m_data;
    qsizetype m_piece;
    qsizetype m_pos = 0;
};

bool same(const CsvRecord& a, const CsvRecord& b) {
    return a.line == b.line && a.fields == b.fields && a.quoted == b.quoted &&
           a.problem == b.problem && a.latin1 == b.latin1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    static const QString tables[] = {QStringLiteral("Account"), QStringLiteral("Notes"),
                                     QStringLiteral("Contacts"), QStringLiteral("Invoice")};
    const QString& table = tables[data[0] % 4];
    const qsizetype piece = 1 + (data[0] >> 2) % 7;
    const QByteArray csv = fuzz::bytesOf(data + 1, size - 1);

    try {
        CsvReader whole{QByteArrayView(csv)};
        Trickle trickle(csv, piece);
        CsvReader pieces(trickle);
        CsvRecord a, b;
        for (;;) {
            const bool more = whole.next(a);
            if (more != pieces.next(b))
                std::abort();
            if (!more)
                break;
            if (!same(a, b))
                std::abort();
            if (a.fields.size() != a.quoted.size())
                std::abort();
        }
    } catch (const ToolError&) {
    }

    Connection& c = fuzz::database(true);
    try {
        const CsvLoadReport r = loadCsv(c, table, QByteArrayView(csv));
        if (r.ok() != r.badRows.empty())
            std::abort();
    } catch (const ToolError&) {
    } catch (const DbError&) {
    }
    c.exec(QStringLiteral("DELETE FROM ") + table);
    return 0;
}
