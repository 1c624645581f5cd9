#include "core/Schema.h"
#include "core/SchemaSql.h"

#include <QRegularExpression>

namespace th {

QStringList Schema::statements(DbKind kind, bool indexes) {
    const QString text = QString::fromUtf8(kind == DbKind::Postgres ? schema_sql::postgres
                                                                    : schema_sql::sqlite);
    const int split = int(text.indexOf(QStringLiteral("-- indexes")));
    const QString part = indexes ? text.mid(split) : text.left(split);
    // comments first: they may hold semicolons
    QStringList lines;
    for (const QString& line : part.split(u'\n'))
        if (!line.trimmed().startsWith(QStringLiteral("--")))
            lines << line;
    QStringList out;
    for (const QString& s : lines.join(u'\n').split(u';'))
        if (!s.trimmed().isEmpty())
            out << s.trimmed();
    return out;
}

void Schema::create(Connection& c, bool withIndexes) {
    Transaction t(c);
    for (const QString& s : statements(c.kind(), false))
        c.exec(s);
    if (withIndexes)
        for (const QString& s : statements(c.kind(), true))
            c.exec(s);
    t.commit();
}

void Schema::createIndexes(Connection& c) {
    Transaction t(c);
    for (const QString& s : statements(c.kind(), true))
        c.exec(s);
    t.commit();
}

QString Schema::paidItemColumn(DbKind kind) {
    return kind == DbKind::Postgres ? QStringLiteral("ItemSerialNumber")
                                    : QStringLiteral("ItemNumber");
}

} // namespace th
