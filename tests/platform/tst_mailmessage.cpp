// Mail messages: built from their fields and read back, never a header or a
// recipient more than the fields hold; fetched messages of every common
// shape read, and bytes that are no message read without harm.

#include "platform/format/Clock.h"
#include "platform/net/MailMessage.h"

#include <QRandomGenerator>
#include <QTest>

using namespace th;
using namespace th::mail;

namespace {

// Builds the message most tests start from: the From and a To name and the subject and body hold
// non-ASCII text, the Cc name holds a comma and an apostrophe that need quoting, and the second To
// entry has no name at all. The date carries a +01:00 offset (3600 seconds) so tests can check
// that the offset survives, and not only the instant.
MailMessage sample() {
    MailMessage m;
    m.from = {QStringLiteral("Zoë Ångström"), QStringLiteral("zoe@example.com")};
    m.to = {{QStringLiteral("Jürgen Müller"), QStringLiteral("jm@example.de")},
            {QString(), QStringLiteral("plain@example.org")}};
    m.cc = {{QStringLiteral("O'Brien, Pat"), QStringLiteral("pat@example.ie")}};
    m.subject = QStringLiteral("Rechnung für März – 50 €");
    m.date = QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53), Qt::OffsetFromUTC, 3600);
    m.messageId = QStringLiteral("1234.abcd@example.com");
    m.body = QStringLiteral("Grüße aus Köln,\nthe invoice is attached.\n");
    return m;
}

// The header lines of built bytes, unfolded.
QList<QByteArray> headerLines(const QByteArray& mime) {
    // The header ends at the first CR LF CR LF; with none, indexOf gives -1 and left(-1) keeps the
    // whole array. Joining each continuation (CR LF then a blank or tab) to the line before makes
    // a folded header one line, so a header name at the start of a line is really a header.
    // Splitting on LF leaves the CR on every line but the last, which callers trim or ignore.
    const QByteArray head = mime.left(mime.indexOf("\r\n\r\n"));
    QByteArray unfolded = head;
    unfolded.replace("\r\n ", " ").replace("\r\n\t", " ");
    return unfolded.split('\n');
}

// Lets the tables write readable LF-only text and still hand the parser CR LF line ends. A CR LF
// already in the text would become CR CR LF, so the literals hold bare LF only.
QByteArray crlf(const char* text) {
    QByteArray b(text);
    return b.replace("\n", "\r\n");
}

} // namespace

class TestMailMessage : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void builtForm();
    void defaultsFromClock();
    void injection_data();
    void injection();
    void refused_data();
    void refused();
    void fetched_data();
    void fetched();
    void garbage_data();
    void garbage();
    void names();
    void replies();
    void threading_data();
    void threading();
};

// Each body drives the builder down a different path. Plain ASCII, a little Latin text and mostly
// Cyrillic text pick the transfer encoding. A 300-character line must be broken. Trailing blanks,
// a line starting "From " and a line holding only "." are forms that mail transports alter. CR LF
// and lone CR test line-end normalising.
void TestMailMessage::roundTrip_data() {
    QTest::addColumn<QString>("body");
    QTest::newRow("ascii") << QStringLiteral("Hello,\nplease pay.\n");
    QTest::newRow("latin") << QStringLiteral("Grüße aus Köln,\nZoë\n");
    QTest::newRow("mostly non-ascii") << QStringLiteral("Счёт за март, оплатите до пятницы.\n");
    QTest::newRow("long line and trailing blanks")
        << QString(QString(300, u'x') + QStringLiteral("  \nFrom here.\n.\n"));
    QTest::newRow("carriage returns") << QStringLiteral("one\r\ntwo\rthree\n");
}

void TestMailMessage::roundTrip() {
    QFETCH(QString, body);
    MailMessage m = sample();
    m.body = body;
    QString error;
    // An empty result means the builder refused the message, and error then says why.
    const QByteArray mime = toMime(m, &error);
    QVERIFY2(!mime.isEmpty(), qPrintable(error));
    // lines end in CR LF, none longer than the limit, no raw 8-bit byte
    for (const QByteArray& line : mime.split('\n')) {
        QVERIFY(line.isEmpty() || line.endsWith('\r'));
        QVERIFY2(line.size() <= 999, line.constData());
    }
    // Every byte is 7-bit, so all non-ASCII text must have gone through an encoded word or a
    // transfer encoding.
    for (char c : mime)
        QVERIFY(static_cast<unsigned char>(c) < 0x80);

    const auto back = fromMime(mime, &error);
    QVERIFY2(back, qPrintable(error));
    QCOMPARE(back->from, m.from);
    QCOMPARE(back->to, m.to);
    QCOMPARE(back->cc, m.cc);
    QCOMPARE(back->subject, m.subject);
    QCOMPARE(back->date, m.date);
    // QDateTime equality compares instants only, so the offset is checked on its own to show it
    // was kept and not converted.
    QCOMPARE(back->date.offsetFromUtc(), 3600);
    QCOMPARE(back->messageId, m.messageId);
    // The body comes back with LF line ends only. CR LF is replaced first, then any lone CR, so
    // "one\r\ntwo\rthree\n" reads back as "one\ntwo\nthree\n".
    QString expected = body;
    expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QCOMPARE(back->body, expected);
    QVERIFY(back->attachments.isEmpty());
}

void TestMailMessage::builtForm() {
    const QByteArray mime = toMime(sample());
    const QList<QByteArray> lines = headerLines(mime);
    // Collects the value of every header line starting with the name and a colon, so a list longer
    // than one shows a duplicated header. The match is case-sensitive, which is why both spellings
    // of the message id are summed.
    const auto header = [&](const QByteArray& name) {
        QByteArrayList found;
        for (const QByteArray& l : lines) {
            if (l.startsWith(name + ':'))
                found.append(l.mid(name.size() + 1).trimmed());
        }
        return found;
    };
    // The date goes out in the message's own offset: 09:26:53 at +0100, not converted to UTC, with
    // the weekday name filled in by the builder.
    QCOMPARE(header("Date"), QByteArrayList{"Sat, 14 Mar 2026 09:26:53 +0100"});
    QCOMPARE(header("Message-Id").size() + header("Message-ID").size(), 1);
    // Subject, From and To each hold non-ASCII text in the sample, so each must carry a UTF-8
    // encoded word. value(0) gives an empty array when the header is missing, which then fails the
    // check.
    for (const char* name : {"Subject", "From", "To"})
        QVERIFY2(header(name).value(0).toLower().contains("=?utf-8?"), name);
    QCOMPARE(header("MIME-Version"), QByteArrayList{"1.0"});
    QVERIFY(header("Content-Type").value(0).contains("text/plain"));
    QVERIFY(header("Content-Type").value(0).toLower().contains("charset=utf-8"));
    QCOMPARE(header("Content-Transfer-Encoding"), QByteArrayList{"quoted-printable"});

    // The sample body is mostly ASCII and goes out quoted-printable. A mostly Cyrillic body must
    // switch to base64.
    MailMessage russian = sample();
    russian.body = QStringLiteral("Счёт за март, оплатите до пятницы.\n");
    QVERIFY(toMime(russian).contains("Content-Transfer-Encoding: base64"));
}

void TestMailMessage::defaultsFromClock() {
    // While this clock is set, toMime fills a missing date and message id from it. It is reset
    // before the first check can fail, because a failing QVERIFY returns at once and would leave
    // the fixed clock in place for later tests.
    FixedClock fixed(QDateTime(QDate(2026, 5, 4), QTime(15, 0), Qt::UTC));
    setClock(&fixed);
    MailMessage m = sample();
    m.date = QDateTime();
    m.messageId.clear();
    const auto back = fromMime(toMime(m));
    setClock(nullptr);
    QVERIFY(back);
    QCOMPARE(back->date, fixed.now());
    // A generated id ends with the domain of the From address.
    QVERIFY2(back->messageId.endsWith(QStringLiteral("@example.com")), qPrintable(back->messageId));
}

// Each row puts CR, LF or CR LF plus header text into a free-text field, or puts quotes and angle
// brackets into a display name that would otherwise close the name early and add a recipient.
void TestMailMessage::injection_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    const QString bcc = QStringLiteral("Hi\r\nBcc: evil@attacker.net\r\nX-Evil: 1");
    QTest::newRow("subject") << "subject" << bcc;
    QTest::newRow("subject LF only") << "subject" << QStringLiteral("Hi\nBcc: evil@attacker.net");
    QTest::newRow("subject body break") << "subject" << QStringLiteral("Hi\r\n\r\nBcc: evil@a.net");
    QTest::newRow("from name") << "fromName" << bcc;
    QTest::newRow("to name") << "toName" << bcc;
    QTest::newRow("to name quoting")
        << "toName" << QStringLiteral("Eve\", <evil@attacker.net>, \"x");
    QTest::newRow("to name bracket") << "toName" << QStringLiteral("<evil@attacker.net>");
    QTest::newRow("cc name") << "ccName" << QStringLiteral("Pat\rBcc: evil@attacker.net");
}

void TestMailMessage::injection() {
    QFETCH(QString, field);
    QFETCH(QString, value);
    MailMessage m = sample();
    if (field == QLatin1String("subject"))
        m.subject = value;
    else if (field == QLatin1String("fromName"))
        m.from.name = value;
    else if (field == QLatin1String("toName"))
        m.to[0].name = value;
    else
        m.cc[0].name = value;
    // Free text is never refused: a non-empty result is required here, unlike the address and id
    // fields in refused().
    const QByteArray mime = toMime(m);
    QVERIFY(!mime.isEmpty());
    // After unfolding, an injected header could only show up as a line of its own. None may begin
    // with the injected names.
    for (const QByteArray& line : headerLines(mime)) {
        QVERIFY2(!line.startsWith("Bcc") && !line.startsWith("X-Evil"), line.constData());
    }
    const auto back = fromMime(mime);
    QVERIFY(back);
    // The counts stay at the sample's two To entries and one Cc entry, so a name that closes its
    // quotes adds no recipient.
    QCOMPARE(back->to.size(), 2);
    QCOMPARE(back->cc.size(), 1);
    QCOMPARE(back->from.address, m.from.address);
    QCOMPARE(back->to[0].address, m.to[0].address);
    QCOMPARE(back->cc[0].address, m.cc[0].address);
    QCOMPARE(back->body, m.body);
    QVERIFY(!back->subject.contains(u'\n') && !back->subject.contains(u'\r'));
    for (const QString& name : {back->from.name, back->to[0].name, back->cc[0].name})
        QVERIFY(!name.contains(u'\n') && !name.contains(u'\r'));
    // the text stays, on one line
    if (field == QLatin1String("toName"))
        QVERIFY(back->to[0].name.contains(QStringLiteral("evil@attacker.net")));
}

// A recipient or sender must be a single bare address with a dotted domain: no leading blank, no
// display name, no comma or semicolon list and no line break. A message id must hold neither angle
// brackets nor line breaks. A message with no To and no Cc entry at all is refused too.
void TestMailMessage::refused_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::newRow("to with header") << "to" << QStringLiteral("a@b.com\r\nBcc: evil@attacker.net");
    QTest::newRow("to with LF") << "to" << QStringLiteral("a@b.com\nevil@attacker.net");
    QTest::newRow("to list") << "to" << QStringLiteral("a@b.com, evil@attacker.net");
    QTest::newRow("to with name") << "to" << QStringLiteral("Al <a@b.com>");
    QTest::newRow("to no at") << "to" << QStringLiteral("nobody");
    QTest::newRow("to no domain") << "to" << QStringLiteral("a@");
    QTest::newRow("to bare host") << "to" << QStringLiteral("a@localhost");
    QTest::newRow("to blank") << "to" << QStringLiteral(" a@b.com");
    QTest::newRow("to empty") << "to" << QString();
    QTest::newRow("cc semicolon") << "cc" << QStringLiteral("a@b.com;c@d.com");
    QTest::newRow("from empty") << "from" << QString();
    QTest::newRow("from with CR") << "from" << QStringLiteral("me@x.com\rBcc: e@a.net");
    QTest::newRow("message id with CR LF")
        << "id" << QStringLiteral("a@b\r\nBcc: evil@attacker.net");
    QTest::newRow("message id brackets") << "id" << QStringLiteral("<a@b>");
    QTest::newRow("no recipient") << "none" << QString();
}

void TestMailMessage::refused() {
    QFETCH(QString, field);
    QFETCH(QString, value);
    MailMessage m = sample();
    if (field == QLatin1String("to"))
        m.to[0].address = value;
    else if (field == QLatin1String("cc"))
        m.cc[0].address = value;
    else if (field == QLatin1String("from"))
        m.from.address = value;
    else if (field == QLatin1String("id"))
        m.messageId = value;
    else
        m.to.clear(), m.cc.clear();
    QString error;
    // A refusal is an empty result together with a non-empty error.
    QVERIFY(toMime(m, &error).isEmpty());
    QVERIFY(!error.isEmpty());
}

// The From column is compared through displayName and the To column through joinNames, so each is
// the name where there is one, else the address, with several joined by "; ".
void TestMailMessage::fetched_data() {
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QList<qint64>>("sizes");

    // Encoded words come in upper- and lower-case charset names and in both Q and B forms. An
    // underscore in a Q word is a space. The body's "=" before a line end is a soft break, so the
    // two lines join into one sentence.
    QTest::newRow("latin-1 words, qp body")
        << crlf("From: =?ISO-8859-1?Q?Andr=E9?= <andre@example.fr>\n"
                "To: =?utf-8?B?SsO8cmdlbg==?= <j@example.de>, b@example.com\n"
                "Subject: =?iso-8859-1?q?Caf=E9_cr=E8me?=\n"
                "Content-Type: text/plain; charset=iso-8859-1\n"
                "Content-Transfer-Encoding: quoted-printable\n\n"
                "Tr=E8s bien, =\nmerci.\n")
        << QStringLiteral("André") << QStringLiteral("Jürgen; b@example.com")
        << QStringLiteral("Café crème") << QStringLiteral("Très bien, merci.\n") << QStringList()
        << QList<qint64>();
    // The HTML part comes first, yet the plain part is the one taken, decoded from base64 into
    // UTF-8 text.
    QTest::newRow("alternative prefers plain")
        << crlf("From: a@example.com\nTo: b@example.com\nSubject: alt\nMIME-Version: 1.0\n"
                "Content-Type: multipart/alternative; boundary=XX\n\n--XX\n"
                "Content-Type: text/html\n\n<p>html <b>form</b></p>\n--XX\n"
                "Content-Type: text/plain; charset=utf-8\nContent-Transfer-Encoding: base64\n\n"
                "cGxhaW4gZm9ybSDinJM=\n--XX--\n")
        << QStringLiteral("a@example.com") << QStringLiteral("b@example.com")
        << QStringLiteral("alt") << QStringLiteral("plain form ✓") << QStringList()
        << QList<qint64>();
    // With only HTML, the body is turned into text. The style element is dropped, the entities
    // become their characters, and each paragraph end and line break ends a line, as the expected
    // value shows.
    QTest::newRow("html only")
        << crlf("From: a@example.com\nSubject: h\nContent-Type: text/html; charset=utf-8\n\n"
                "<html><head><style>p{}</style></head><body><p>Dear&nbsp;Sir,</p>"
                "<p>pay &amp; smile &#8364;5<br>now</p></body></html>\n")
        << QStringLiteral("a@example.com") << QString() << QStringLiteral("h")
        << QStringLiteral("Dear Sir,\npay & smile €5\nnow\n") << QStringList() << QList<qint64>();
    // The quoted From name keeps its comma as one name. The To header is an empty group, so no
    // recipient is read and joinNames gives an empty string. The preamble is skipped, and the
    // nested alternative gives the plain body, whose last line end belongs to the boundary. The
    // second attachment's name comes only from the percent-encoded name*= parameter of
    // Content-Type. Sizes are decoded lengths: "a=3Db=" is "a=b", 3 bytes.
    QTest::newRow("mixed with attachments")
        << crlf("From: \"Doe, Jane\" <jane@example.com>\nTo: Undisclosed:;\n"
                "Subject: files\nContent-Type: multipart/mixed; boundary=\"b1\"\n\n"
                "preamble\n--b1\nContent-Type: multipart/alternative; boundary=b2\n\n--b2\n"
                "Content-Type: text/plain\n\nSee attached.\n--b2\n"
                "Content-Type: text/html\n\n<p>See attached.</p>\n--b2--\n--b1\n"
                "Content-Type: application/pdf; name=\"invoice.pdf\"\n"
                "Content-Disposition: attachment; filename=\"invoice.pdf\"\n"
                "Content-Transfer-Encoding: base64\n\nJVBERi0xLjQK\n--b1\n"
                "Content-Type: text/plain; name*=utf-8''Notiz%20f%C3%BCr.txt\n"
                "Content-Disposition: attachment\nContent-Transfer-Encoding: quoted-printable\n\n"
                "a=3Db=\n--b1--\n")
        << QStringLiteral("Doe, Jane") << QString() << QStringLiteral("files")
        << QStringLiteral("See attached.")
        << QStringList{QStringLiteral("invoice.pdf"), QStringLiteral("Notiz für.txt")}
        << QList<qint64>{9, 3};
    // There is no From and no To, and the header and body hold raw 8-bit bytes with no charset,
    // which are read as Latin-1. The literal is split because a hex escape takes every following
    // hex digit, so "\xDFe" would be one escape.
    QTest::newRow("only a subject, raw 8-bit latin")
        << QByteArray("Subject: Gr\xFC\xDF"
                      "e\r\n\r\nK\xF6ln\r\n")
        << QString() << QString() << QStringLiteral("Grüße") << QStringLiteral("Köln\n")
        << QStringList() << QList<qint64>();
}

void TestMailMessage::fetched() {
    QFETCH(QByteArray, raw);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, subject);
    QFETCH(QString, body);
    QFETCH(QStringList, files);
    QFETCH(QList<qint64>, sizes);
    QString error;
    const auto m = fromMime(raw, &error);
    QVERIFY2(m, qPrintable(error));
    QCOMPARE(displayName(m->from), from);
    QCOMPARE(joinNames(m->to), to);
    QCOMPARE(m->subject, subject);
    QCOMPARE(m->body, body);
    QStringList names;
    QList<qint64> lengths;
    for (const MailAttachment& a : m->attachments) {
        names.append(a.fileName);
        lengths.append(a.size);
    }
    QCOMPARE(names, files);
    QCOMPARE(lengths, sizes);
    // None of these messages has a Date header, and parsing leaves the date invalid instead of
    // filling it from the clock.
    QVERIFY(!m->date.isValid());
}

// These rows are not mail: empty input, NUL bytes, plain text, a multipart that never closes,
// broken base64 with unknown charsets, and 300 multipart levels, each opened and never closed. The
// fixed seed repeats the same random rows on every run. Odd rows start with a multipart header so
// that random bytes land inside a part.
void TestMailMessage::garbage_data() {
    QTest::addColumn<QByteArray>("raw");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("nul bytes") << QByteArray(4096, '\0');
    QTest::newRow("text") << QByteArray("just some words\nand more\n");
    QTest::newRow("unclosed multipart")
        << QByteArray("Content-Type: multipart/mixed; boundary=z\n\n--z\nContent-Type: text/plain");
    QTest::newRow("bad base64 and charset")
        << QByteArray("Subject: =?x-nonsense?B?!!!?=\nContent-Type: text/plain; charset=x-bogus\n"
                      "Content-Transfer-Encoding: base64\n\n@@@@====\xff\xfe\n");
    QByteArray nested = "Subject: deep\n";
    for (int i = 0; i < 300; ++i)
        nested += "Content-Type: multipart/mixed; boundary=b" + QByteArray::number(i) + "\n\n--b" +
                  QByteArray::number(i) + "\n";
    QTest::newRow("deeply nested") << nested;
    QRandomGenerator rng(20261216);
    for (int i = 0; i < 20; ++i) {
        // bounded(1, 3000) gives lengths from 1 to 2999 bytes, and bounded(256) gives every byte
        // value from 0 to 255.
        QByteArray bytes(int(rng.bounded(1, 3000)), '\0');
        for (char& c : bytes)
            c = char(rng.bounded(256));
        if (i % 2)
            bytes.prepend("From: a@b.com\nContent-Type: multipart/mixed; boundary=q\n\n--q\n");
        QTest::newRow(qPrintable(QStringLiteral("random %1").arg(i))) << bytes;
    }
}

void TestMailMessage::garbage() {
    QFETCH(QByteArray, raw);
    QString error;
    const auto m = fromMime(raw, &error);
    // The only demand is that parsing returns and keeps its contract: a message with no error, or
    // no message with an error, never both and never neither.
    QCOMPARE(m.has_value(), error.isEmpty());
}

void TestMailMessage::names() {
    // An empty list joins to an empty string. A name of blanks only counts as no name, so the
    // address stands in for it.
    QCOMPARE(joinNames({}), QString());
    QCOMPARE(joinNames({{QStringLiteral("Ann"), QStringLiteral("ann@x.com")},
                        {QStringLiteral(" "), QStringLiteral("bob@x.com")},
                        {QStringLiteral("Cy"), QStringLiteral("cy@x.com")}}),
             QStringLiteral("Ann; bob@x.com; Cy"));
    // Plus tags, multi-label domains and non-ASCII domains are accepted. A doubled dot in the
    // local part and a domain label starting with a hyphen are not.
    QVERIFY(isAddress(QStringLiteral("first.last+tag@mail.example.co.uk")));
    QVERIFY(isAddress(QStringLiteral("joerg@bücher.example")));
    QVERIFY(!isAddress(QStringLiteral("a..b@example.com")));
    QVERIFY(!isAddress(QStringLiteral("a@-example.com")));
    // an international domain goes out in its ASCII form
    MailMessage m = sample();
    m.to = {{QString(), QStringLiteral("info@bücher.example")}};
    const QByteArray mime = toMime(m);
    // The domain is sent in its ASCII-compatible "xn--" form, and parsing turns it back into
    // Unicode.
    QVERIFY(mime.contains("\r\nTo: info@xn--bcher-kva.example\r\n"));
    const auto back = fromMime(mime);
    QVERIFY(back);
    QCOMPARE(back->to.value(0).address, QStringLiteral("info@bücher.example"));
}

void TestMailMessage::replies() {
    // The replier's address is in upper case, while the copy in the original's To list is in lower
    // case, so removing oneself from the recipients compares addresses without regard to case.
    const MailAddress me{QStringLiteral("Me"), QStringLiteral("ME@example.com")};
    MailMessage original = sample();
    original.to.append({QStringLiteral("Me too"), QStringLiteral("me@example.com")});
    original.cc.append({QStringLiteral("Zoe again"), QStringLiteral("ZOE@example.com")});
    original.body = QStringLiteral("line one\n\nline two\n");
    original.date = QDateTime(QDate(2026, 3, 14), QTime(15, 5));

    // A reply goes only to the original sender, even though the original had several To and Cc
    // entries.
    const MailMessage r = reply(original, me);
    QCOMPARE(r.from, me);
    QCOMPARE(r.to, QList<MailAddress>{original.from});
    QVERIFY(r.cc.isEmpty());
    QCOMPARE(r.subject, QStringLiteral("Re: ") + original.subject);
    // The attribution line uses month/day/year and a 12-hour time ending in "p". Each quoted line
    // gets "> ", so the empty middle line becomes "> " with its trailing blank.
    QCOMPARE(r.body, QStringLiteral("\nOn 03/14/2026 3:05 p, Zoë Ångström wrote:\n"
                                    "> line one\n> \n> line two\n"));
    // A subject that already starts with a reply prefix, in any case, is kept as it is instead of
    // gaining a second one.
    QCOMPARE(reply(r, me).subject, r.subject);
    original.subject = QStringLiteral("RE: paid");
    QCOMPARE(reply(original, me).subject, QStringLiteral("RE: paid"));

    const MailMessage all = replyAll(original, me);
    // The original sender comes first, then its To entries without the replier; to[2] is the
    // replier. The Cc entry with the upper-case copy of the sender's address is dropped because
    // the sender is already in To.
    QCOMPARE(all.to, (QList<MailAddress>{original.from, original.to[0], original.to[1]}));
    QCOMPARE(all.cc, QList<MailAddress>{original.cc[0]});
    QVERIFY(!toMime(all).isEmpty());

    // A forward has no recipients. "Fw: " goes in front of the existing reply prefix, and
    // forwarding a forward keeps the subject.
    const MailMessage f = forward(original, me);
    QVERIFY(f.to.isEmpty());
    QCOMPARE(f.subject, QStringLiteral("Fw: RE: paid"));
    QCOMPARE(forward(f, me).subject, f.subject);
    QVERIFY(
        f.body.startsWith(QStringLiteral("\n-----Original Message-----\nFrom: Zoë Ångström\n")));
    QVERIFY(f.body.contains(QStringLiteral("To: Jürgen Müller; plain@example.org; Me too\n")));
    QVERIFY(f.body.contains(QStringLiteral("Cc: O'Brien, Pat; Zoe again\n")));
    QVERIFY(f.body.endsWith(QStringLiteral("Subject: RE: paid\n\nline one\n\nline two\n")));
}

// A reply carries the thread: In-Reply-To names the original, References
// its thread and the original, as the headers go out and come back; ids
// that are none are left out, a long thread keeps its last ids.
void TestMailMessage::threading_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("inReplyTo");    // of the original
    QTest::addColumn<QStringList>("thread");   // the original's References
    QTest::addColumn<QStringList>("expected"); // the reply's References
    QTest::addColumn<QByteArray>("header");    // as the reply goes out; empty: none

    // An original with no thread of its own gives a reply whose References holds the original's id
    // alone.
    QTest::newRow("first answer") << "a1@example.com" << QString() << QStringList()
                                  << QStringList{"a1@example.com"}
                                  << QByteArray("References: <a1@example.com>\r\n");
    QTest::newRow("a thread") << "c3@example.com"
                              << "b2@example.com" << QStringList{"a1@example.com", "b2@example.com"}
                              << QStringList{"a1@example.com", "b2@example.com", "c3@example.com"}
                              << QByteArray("References: <a1@example.com> <b2@example.com> "
                                            "<c3@example.com>\r\n");
    // Without References, the original's In-Reply-To stands for its thread, ahead of the
    // original's own id.
    QTest::newRow("an answer without thread")
        << "c3@example.com"
        << "b2@example.com" << QStringList() << QStringList{"b2@example.com", "c3@example.com"}
        << QByteArray("References: <b2@example.com> <c3@example.com>\r\n");
    // 30 thread ids plus the original's id make 31. The expected list keeps the last 21 (t10 to
    // t29, then the original). The header column only checks that t10 is still the first id kept.
    QStringList many, kept;
    for (int i = 0; i < 30; ++i)
        many << QStringLiteral("t%1@example.com").arg(i);
    kept = many.mid(10) << QStringLiteral("last@example.com");
    QTest::newRow("a long thread")
        << "last@example.com" << QString() << many << kept << QByteArray("<t10@example.com>");
    // Without an id to answer, the reply gets no In-Reply-To and no References at all, even though
    // the original had a thread.
    QTest::newRow("an original without id")
        << QString() << QString() << QStringList{"a1@example.com"} << QStringList() << QByteArray();
}

void TestMailMessage::threading() {
    QFETCH(QString, id);
    QFETCH(QString, inReplyTo);
    QFETCH(QStringList, thread);
    QFETCH(QStringList, expected);
    QFETCH(QByteArray, header);
    MailMessage original = sample();
    original.messageId = id;
    original.inReplyTo = inReplyTo;
    original.references = thread;
    const MailMessage r = reply(original, {QString(), QStringLiteral("me@example.com")});
    QCOMPARE(r.inReplyTo, id);
    QCOMPARE(r.references, expected);
    QCOMPARE(replyAll(original, {QString(), QStringLiteral("me@example.com")}).references,
             expected);

    const QByteArray mime = toMime(r);
    // In-Reply-To goes out with angle brackets added, exactly when there is an id to name.
    QCOMPARE(mime.contains("\r\nIn-Reply-To: <" + id.toUtf8() + ">\r\n"), !id.isEmpty());
    QCOMPARE(mime.contains("References:"), !header.isEmpty());
    if (!header.isEmpty())
        QVERIFY2(mime.contains(header), mime.constData());
    const auto back = fromMime(mime);
    QVERIFY(back);
    QCOMPARE(back->inReplyTo, id);
    QCOMPARE(back->references, expected);

    // ids that are none go nowhere; the reply still goes
    MailMessage bad = r;
    // An In-Reply-To holding a line break is left out whole rather than refused, and a bracketed
    // References entry is dropped while the valid one goes out.
    bad.inReplyTo = QStringLiteral("no id\r\nBcc: x@example.com");
    bad.references = QStringList{QStringLiteral("<a@b>"), QStringLiteral("ok@example.com")};
    const QByteArray out = toMime(bad);
    QVERIFY(!out.isEmpty());
    QVERIFY(!out.contains("In-Reply-To") && !out.contains("Bcc"));
    QVERIFY(out.contains("References: <ok@example.com>\r\n"));
}

QTEST_GUILESS_MAIN(TestMailMessage)
#include "tst_mailmessage.moc"
