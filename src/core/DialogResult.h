#pragma once
// How a dialog answers the command that opened it: a keyword naming what the
// dialog did and its values. Each dialog gives it through answer()
// once it has closed; the keywords are the named constants below and are
// written nowhere else. An edit window left without effect answers
// keywords::Cancel; one that was updated answers no keyword and the values
// of its boxes.

#include <QString>
#include <QStringList>

namespace th {

struct DialogResult {
    QString keyword;
    QStringList values;

    bool is(const QString& k) const { return keyword == k; }
    QString value(int i) const { return values.value(i); }
    bool cancelled() const;
};

namespace keywords {
// notes
inline const QString AddNote = QStringLiteral("add note");
// the account list
inline const QString Filter = QStringLiteral("filter"); // a portfolio, or "ALL"
inline const QString Collector = QStringLiteral("collector");
inline const QString TimeZone = QStringLiteral("time zone");
inline const QString Company = QStringLiteral("company");
inline const QString Account = QStringLiteral("account");
inline const QString Balance = QStringLiteral("balance");
inline const QString OldestNote = QStringLiteral("oldest note");
// an edit window left without effect
inline const QString Cancel = QStringLiteral("Cancel");
// recalls and their reminder
inline const QString Recall = QStringLiteral("recall");
inline const QString Dismiss = QStringLiteral("&Dismiss");
inline const QString Snooze = QStringLiteral("&Snooze");
inline const QString Reschedule = QStringLiteral("&Reschedule");
// collectors
inline const QString AssignCollector = QStringLiteral("assign collector");
// contacts: the list window asks for the entry window
inline const QString AddContact = QStringLiteral("Add Contact");
} // namespace keywords

inline bool DialogResult::cancelled() const {
    return keyword == keywords::Cancel;
}

} // namespace th
