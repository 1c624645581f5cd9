#include <QTest>

// (filled by the tests of this file)
class Placeholder : public QObject {
    Q_OBJECT
};

QTEST_MAIN(Placeholder)
#include "tst_edits.moc"
