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

QString Schema::tableStatement(const Dialect& d, const QString& table) {
    const QRegularExpression create(
        QStringLiteral("^CREATE TABLE %1\\s*\\(").arg(QRegularExpression::escape(table)),
        QRegularExpression::CaseInsensitiveOption);
    for (const QString& s : statements(d, false))
        if (create.match(s).hasMatch())
            return s;
    return {};
}

QStringList Schema::columns(const Dialect& d, const QString& table) {
    const QString s = tableStatement(d, table);
    const qsizetype open = s.indexOf(u'(');
    if (open < 0)
        return {};
    // the definitions are split on the commas outside parentheses, so that
    // NUMERIC(12,2) stays whole; a table constraint names no column
    static const QRegularExpression constraint(
        QStringLiteral("^(PRIMARY|UNIQUE|FOREIGN|CHECK|CONSTRAINT)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    int depth = 0;
    QString part;
    auto take = [&] {
        const QString def = part.trimmed();
        part.clear();
        if (!def.isEmpty() && !constraint.match(def).hasMatch())
            out << def.section(QRegularExpression(QStringLiteral("\\s+")), 0, 0);
    };
    for (qsizetype i = open + 1; i < s.size(); ++i) {
        const QChar ch = s[i];
        if (ch == u'(')
            ++depth;
        else if (ch == u')' && depth-- == 0)
            break;
        if (ch == u',' && depth == 0)
            take();
        else
            part += ch;
    }
    take();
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
