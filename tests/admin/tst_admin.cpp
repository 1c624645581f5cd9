#include <QTest>

// (filled by the tests of this folder)
class Placeholder : public QObject {
    Q_OBJECT
};

QTEST_MAIN(Placeholder)
#include "tst_admin.moc"
