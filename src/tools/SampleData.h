#pragma once
// Deterministic sample data for every table: the same options give the same
// rows, on either kind, on any machine. Dates count back (and, for recalls,
// forward) from a base date, today unless given, so the sample looks current:
// invoices in every aging bucket, recalls due today, recent notes. Sized for
// anything from one account to millions.

#include "platform/db/Database.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

namespace th::tools {

struct SampleOptions {
    qint64 accounts = 0; // numbered 1..accounts
    int notesPerAccount = 10;
    quint64 seed = 1;
    // The day the sample's dates count from; today (clock()) when not valid.
    // A fixed date makes the same rows on any day.
    QDate baseDate;
};

// The tables the sample fills (APAYQUENDA stays empty), in the order written.
QStringList sampleTables();

// Per table, a line of progress ("Notes: 500 rows, 0.1 s").
using SampleProgress = std::function<void(const QString&)>;

// Fills an empty database. Creates the schema first when the Account table is
// missing; otherwise every table must be empty. Indexes are made after the
// rows are in. All in one transaction: on failure the database is as before.
// Throws ToolError for bad options or a database that holds rows, DbError
// when the database fails.
void generateSample(Connection& c, const SampleOptions& options,
                    const SampleProgress& progress = {});

} // namespace th::tools
