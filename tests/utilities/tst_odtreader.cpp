// The OpenDocument text reader on a document written by another program:
// style inheritance, white space, breaks and lists; and damaged files.

#include "utilities/OdtReader.h"

#include <QFile>
#include <QTest>

using th::odtToHtml;

namespace {

// Reads the sample document from the source directory named by TALLYHAWK_SOURCE_DIR. On failure it
// returns an empty array, which makes reads() fail at its first check.
QByteArray notice() {
    QFile f(qEnvironmentVariable("TALLYHAWK_SOURCE_DIR") +
            QStringLiteral("/tests/data/utilities/notice.odt"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace

class tst_odtreader : public QObject {
    Q_OBJECT
private slots:
    void reads();
    void damaged_data();
    void damaged();
};

void tst_odtreader::reads() {
    const QByteArray file = notice();
    QVERIFY(!file.isEmpty());
    QString error;
    const std::optional<QString> html = odtToHtml(file, &error);
    QVERIFY2(html, qPrintable(error));
    const QString p = QStringLiteral("<p style=\"white-space:pre-wrap\">");
    // Every paragraph carries pre-wrap so that the runs of spaces and the tab survive. The line
    // break becomes <br/>, & is escaped, the list item becomes a plain paragraph and the trailing
    // empty paragraph stays.
    QCOMPARE(*html, p + "<b>Final notice</b></p>" + p +
                        "Dear debtor,   please\tpay <b><i>now</i></b> or <b>call </b><u>us</u>."
                        "<br/>Thanks &amp; regards</p>" +
                        p + "Item one</p>" + p + "</p>");
}

void tst_odtreader::damaged_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("error");
    const QByteArray whole = notice();
    QTest::newRow("no archive") << QByteArray("plain words") << "not a zip archive";
    QTest::newRow("empty") << QByteArray() << "not a zip archive";
    // Dropping the last 40 bytes removes the zip's end-of-directory record, so the file no longer
    // reads as an archive at all.
    QTest::newRow("cut short") << whole.left(whole.size() - 40) << "not a zip archive";
    QByteArray badDirectory = whole;
    // In a zip with no archive comment, the byte third from the end is the top byte of the central
    // directory's offset.
    badDirectory[badDirectory.size() - 3] = char(0x7f); // directory offset far away
    QTest::newRow("directory elsewhere") << badDirectory << "damaged";
    QByteArray flipped = whole;
    const qsizetype content = flipped.indexOf("content.xml");
    flipped[content + 40] = char(flipped[content + 40] ^ 0x55); // inside the packed content
    QTest::newRow("packed bytes spoiled") << flipped << "damaged";
}

void tst_odtreader::damaged() {
    QFETCH(QByteArray, file);
    QFETCH(QString, error);
    QString why;
    // Every damaged file must fail, and the reason only has to contain the row's phrase.
    QVERIFY(!odtToHtml(file, &why));
    QVERIFY2(why.contains(error), qPrintable(why));
}

QTEST_GUILESS_MAIN(tst_odtreader)
#include "tst_odtreader.moc"
