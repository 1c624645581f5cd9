#pragma once
// What the benchmark's cases share: timing, the raw engines, the figures.

#include "platform/db/Database.h"
#include "platform/db/Dialect.h"

#include <QByteArray>
#include <QDate>
#include <QElapsedTimer>
#include <QString>
#include <QVariant>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace th::bench {

inline double medianMs(int repeat, const std::function<void()>& f) {
    std::vector<double> t;
    for (int i = 0; i < repeat; ++i) {
        QElapsedTimer timer;
        timer.start();
        f();
        t.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

// ---- the engines, spoken to directly

struct RawSqlite {
    sqlite3* db;
    std::vector<qint64> keys(const char* sql) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        std::vector<qint64> k;
        while (sqlite3_step(st) == SQLITE_ROW)
            k.push_back(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
        return k;
    }
    // Runs a statement with one whole-number parameter and reads every value.
    size_t rows(const char* sql, qint64 param, const char* text = nullptr) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        sqlite3_bind_int64(st, 1, param);
        if (text)
            sqlite3_bind_text(st, 2, text, -1, SQLITE_TRANSIENT);
        size_t bytes = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                bytes += sqlite3_column_bytes(st, c) + (sqlite3_column_text(st, c) ? 1 : 0);
        sqlite3_finalize(st);
        return bytes;
    }
};

struct RawPg {
    PGconn* pg;
    std::vector<qint64> keys(const char* sql) {
        PGresult* r = PQexecParams(pg, sql, 0, nullptr, nullptr, nullptr, nullptr, 1);
        std::vector<qint64> k;
        k.reserve(PQntuples(r));
        for (int i = 0; i < PQntuples(r); ++i) {
            const auto* p = reinterpret_cast<const unsigned char*>(PQgetvalue(r, i, 0));
            k.push_back(
                qint32(quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3]));
        }
        PQclear(r);
        return k;
    }
    size_t rows(const char* sql, qint64 param, const char* text = nullptr) {
        const QByteArray p = QByteArray::number(param);
        const char* values[2] = {p.constData(), text};
        PGresult* r = PQexecParams(pg, sql, text ? 2 : 1, nullptr, values, nullptr, nullptr, 0);
        size_t bytes = 0;
        for (int i = 0; i < PQntuples(r); ++i)
            for (int c = 0; c < PQnfields(r); ++c)
                bytes += PQgetlength(r, i, c) + 1;
        PQclear(r);
        return bytes;
    }
};

// Medians of the program's and the engine's times, and the median of the
// ratios of each turn (steadier than the ratio of the medians when the
// machine's load drifts).
struct Timing {
    double program = 0;
    double engine = 0;
    double ratio = 0;
    Timing per(int n) const { return {program / n, engine / n, ratio}; }
};

struct Figure {
    QString name;
    Timing t;
    double target;
};

inline void print(const QString& kind, const std::vector<Figure>& figures) {
    for (const Figure& f : figures)
        printf("%-9s %-42s program %9.3f ms   engine %9.3f ms   ratio %5.2f  (target <= %.1f)%s\n",
               qPrintable(kind), qPrintable(f.name), f.t.program, f.t.engine, f.t.ratio, f.target,
               f.t.ratio <= f.target ? "" : "  ** over target **");
    fflush(stdout);
}

// The program and the engine taken in turns, so that a change in the
// machine's load falls on both; the medians of each.
inline Timing inTurns(int repeat, const std::function<void()>& program,
                      const std::function<void()>& engine) {
    // one turn untimed: the engine's caches are warm for both sides
    program();
    engine();
    std::vector<double> p, e, r;
    for (int i = 0; i < repeat; ++i) {
        p.push_back(medianMs(1, program));
        e.push_back(medianMs(1, engine));
        r.push_back(p.back() / e.back());
    }
    for (auto* v : {&p, &e, &r})
        std::sort(v->begin(), v->end());
    return {p[p.size() / 2], e[e.size() / 2], r[r.size() / 2]};
}

// The statements the program runs, for the raw side, in the engine's text.
inline QByteArray engineSql(Connection& c, const QString& sql) {
    return c.dialect().rewrite(sql).toUtf8();
}

// The raw engine behind a connection of the program.
struct Raw {
    explicit Raw(Connection& c)
        : pg(c.kind() == DbKind::Postgres), lite{pg ? nullptr
                                                    : static_cast<sqlite3*>(c.nativeHandle())},
          server{pg ? static_cast<PGconn*>(c.nativeHandle()) : nullptr} {}
    std::vector<qint64> keys(const QByteArray& sql) {
        return pg ? server.keys(sql.constData()) : lite.keys(sql.constData());
    }
    size_t rows(const QByteArray& sql, qint64 param, const char* text = nullptr) {
        return pg ? server.rows(sql.constData(), param, text)
                  : lite.rows(sql.constData(), param, text);
    }
    bool pg;
    RawSqlite lite;
    RawPg server;
};

// A statement's parameters as the engine takes them: whole numbers bound as
// such, dates as ISO text.
struct RawParams {
    std::vector<QByteArray> text;
    std::vector<bool> integer;
    explicit RawParams(const QVariantList& params) {
        for (const QVariant& v : params) {
            integer.push_back(v.typeId() == QMetaType::LongLong);
            text.push_back(v.typeId() == QMetaType::QDate
                               ? v.toDate().toString(Qt::ISODate).toUtf8()
                               : v.toString().toUtf8());
        }
    }
};

// Runs a statement and reads every value of every row as text; returns the bytes read.
inline size_t engineRun(Raw& raw, const QByteArray& sql, const RawParams& p) {
    size_t bytes = 0;
    if (!raw.pg) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(raw.lite.db, sql.constData(), -1, &st, nullptr);
        for (int i = 0; i < int(p.text.size()); ++i) {
            if (p.integer[i])
                sqlite3_bind_int64(st, i + 1, p.text[i].toLongLong());
            else
                sqlite3_bind_text(st, i + 1, p.text[i].constData(), int(p.text[i].size()),
                                  SQLITE_STATIC);
        }
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                bytes += sqlite3_column_bytes(st, c) + (sqlite3_column_text(st, c) ? 1 : 0);
        sqlite3_finalize(st);
        return bytes;
    }
    std::vector<const char*> values;
    for (const QByteArray& v : p.text)
        values.push_back(v.constData());
    PGresult* r = PQexecParams(raw.server.pg, sql.constData(), int(values.size()), nullptr,
                               values.data(), nullptr, nullptr, 0);
    for (int i = 0; i < PQntuples(r); ++i)
        for (int c = 0; c < PQnfields(r); ++c)
            bytes += PQgetlength(r, i, c) + 1;
    PQclear(r);
    return bytes;
}

} // namespace th::bench
