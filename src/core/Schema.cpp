#include "core/Schema.h"
#include "core/SchemaSql.h"

#include <QRegularExpression>

namespace th {

QStringList Schema::statements(const Dialect& d, bool indexes) {
    const QByteArray name = d.name().toUtf8();
    const char* file = nullptr;
    for (const schema_sql::File& f : schema_sql::files)
        if (name == f.engine)
            file = f.text;
    if (!file)
        throw DbError(QStringLiteral("There is no schema for the engine %1.").arg(d.name()));
    const QString text = QString::fromUtf8(file);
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
    for (const QString& s : statements(c.dialect(), false))
        c.exec(s);
    if (withIndexes)
        for (const QString& s : statements(c.dialect(), true))
            c.exec(s);
    t.commit();
}

void Schema::createIndexes(Connection& c) {
    Transaction t(c);
    for (const QString& s : statements(c.dialect(), true))
        c.exec(s);
    t.commit();
}

} // namespace th
