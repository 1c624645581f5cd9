// tallyhawk-db: creates the schema, fills sample data, loads client tables.

#include "tools/DbTool.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return th::tools::runCommandLine(QCoreApplication::arguments().mid(1), out, err);
}
