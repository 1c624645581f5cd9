#include "platform/db/Dialect.h"

namespace th {

QString Dialect::rewrite(const QString& sql) const {
    QString out;
    out.reserve(sql.size() + 16);
    int param = 0;
    const int n = int(sql.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            // copy a quoted string or identifier whole; doubled quotes stay inside
            int j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += QStringView(sql).mid(i, qMin(j, n - 1) - i + 1);
            i = j;
        } else if (c == u'[') {
            const int close = int(sql.indexOf(u']', i + 1));
            if (close < 0)
                throw DbError(QStringLiteral("Unclosed [ in statement: %1").arg(sql));
            out += quote(sql.mid(i + 1, close - i - 1));
            i = close;
        } else if (c == u'?') {
            out += parameter(++param);
        } else {
            out += c;
        }
    }
    return out;
}

QString Dialect::checkedName(const QString& name) const {
    // A name read from a file or typed by a user keeps to the characters no
    // statement gives a meaning to. A backslash (a Windows path in a name) is
    // only a character inside the quotes.
    for (const QChar c : name) {
        if (c == u'"' || c == u'\'' || c == u'[' || c == u']' || c == u'`' || c == u';')
            throw DbError(QStringLiteral("\"%1\" is not a usable table name.").arg(name));
    }
    return quotedName(name);
}

QString Dialect::quotedName(const QString& name) const {
    // 63 bytes of UTF-8: the server keeps no longer name whole, it cuts it
    // short, so that the table made would not be the one named.
    bool ok = !name.trimmed().isEmpty() && name.toUtf8().size() <= 63;
    for (const QChar c : name)
        ok = ok && c.isPrint();
    if (!ok)
        throw DbError(QStringLiteral("\"%1\" is not a usable table name.").arg(name));
    return quote(name);
}

QString Dialect::containsCondition(const QString& column) {
    return QStringLiteral("lower(%1) LIKE ? ESCAPE '!'").arg(column);
}

QString Dialect::containsPattern(const QString& text) {
    QString p = text.toLower();
    p.replace(u'!', QStringLiteral("!!"))
        .replace(u'%', QStringLiteral("!%"))
        .replace(u'_', QStringLiteral("!_"));
    return u'%' + p + u'%';
}

QString Dialect::createTableAs(const QString& table, const QString& select) const {
    return QStringLiteral("CREATE TABLE %1 AS %2").arg(table, select);
}

} // namespace th
