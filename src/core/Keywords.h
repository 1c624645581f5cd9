#pragma once
// The keywords the account list's choices and the recall reminder are named
// by, spelled here and nowhere else: the list's choice ("filter", "collector",
// ...) as the filter window and the core exchange it, and the reminder's
// answers, which are its buttons' captions.

#include <QString>

namespace th::keywords {
// the account list
inline const QString Filter = QStringLiteral("filter"); // a portfolio, or "ALL"
inline const QString Collector = QStringLiteral("collector");
inline const QString TimeZone = QStringLiteral("time zone");
inline const QString Company = QStringLiteral("company");
inline const QString Account = QStringLiteral("account");
inline const QString Balance = QStringLiteral("balance");
inline const QString OldestNote = QStringLiteral("oldest note");
// the recall reminder's answers
inline const QString Dismiss = QStringLiteral("&Dismiss");
inline const QString Snooze = QStringLiteral("&Snooze");
inline const QString Reschedule = QStringLiteral("&Reschedule");
} // namespace th::keywords
