#include <QTest>
class tst_reportwindows : public QObject {
    Q_OBJECT
};
QTEST_MAIN(tst_reportwindows)
#include "tst_reportwindows.moc"
