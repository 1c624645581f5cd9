#include "core/Schema.h"
#include "core/SchemaSql.h"

#include <QRegularExpression>

namespace th {

QStringList Schema::statements(DbKind kind, bool indexes) {
    const QString text = QString::fromUtf8(kind == DbKind::Postgres ? schema_sql::postgres
                                                                    : schema_sql::sqlite);
    const int split = int(text.indexOf(QStringLiteral("-- indexes")));
    const QString part = indexes ? text.mid(split) : text.left(split);
    QStringList out;
    for (QString s : part.split(u';')) {
        // drop comment lines
        QStringList lines;
        for (const QString& line : s.split(u'\n'))
            if (!line.trimmed().startsWith(QStringLiteral("--")))
                lines << line;
        s = lines.join(u'\n').trimmed();
        if (!s.isEmpty())
            out << s;
    }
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
