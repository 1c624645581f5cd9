/*
 * Holds the fixed list of note codes, the apostrophe replacement, and the two statements on the
 * Notes table. add runs its insert and the history record inside one Transaction and commits only
 * after both.
 */
#include "workbench/Notes.h"
#include "platform/db/History.h"

namespace th::notes {

const QStringList& codes() {
    static const QStringList list{
        QStringLiteral("Active Account"),     QStringLiteral("Aging Required"),
        QStringLiteral("No Responce"),        QStringLiteral("Out of Business"),
        QStringLiteral("Paid in Full"),       QStringLiteral("Partial Payment"),
        QStringLiteral("Reassigned Account"), QStringLiteral("Rebill Account"),
        QStringLiteral("Received Payment"),   QStringLiteral("Review Account"),
        QStringLiteral("Wrong Tax"),          QStringLiteral("Wrong Rate")};
    return list;
}

QString CheckStringOnApostroph(const QString& text) {
    QString t = text;
    // replace changes the local copy, which is returned: "don't" becomes "don`t".
    return t.replace(u'\'', u'`');
}

ResultSet ofAccount(Connection& c, qlonglong account) {
    // Code and Note after Date give notes stamped in the same minute a fixed order.
    return c.query(QStringLiteral("SELECT Date, Code, Note FROM Notes WHERE Account = ? "
                                  "ORDER BY Date DESC, Code, Note"),
                   {account});
}

void add(Connection& c, qlonglong account, const QString& user, const QString& code,
         const QString& text, const QDateTime& at) {
    // the time of the note to the minute, as its text form shows it
    QDateTime stamp = at;
    // 14:37:52.300 becomes 14:37:00: seconds and milliseconds are dropped, and the date is kept.
    stamp.setTime(QTime(at.time().hour(), at.time().minute()));
    // Only the text is changed by CheckStringOnApostroph: user "U" and text "it's" are stored as
    // "U - it`s", while the user part is stored unchanged.
    const QVariantList values{account, user + QStringLiteral(" - ") + CheckStringOnApostroph(text),
                              code, stamp};
    // The insert and its history record share this transaction; commit is the last step.
    Transaction t(c);
    c.exec(QStringLiteral("INSERT INTO Notes (Account, Note, Code, Date) VALUES (?, ?, ?, ?)"),
           values);
    // a note has no key: its row is known by its values
    c.history().recordRow(QStringLiteral("Notes"), {},
                          {QStringLiteral("Account"), QStringLiteral("Note"),
                           QStringLiteral("Code"), QStringLiteral("Date")},
                          values, ChangeOp::Insert, account);
    t.commit();
}

} // namespace th::notes
