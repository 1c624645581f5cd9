// The settings files of the work directory. The first byte picks the file,
// the rest is its content:
//   0 Server.dat (and the connection text it becomes)   1 DBType.dat
//   2 Settings.ini, Options.Dat, database.ini            3 Mail.dat
//   4 Ftp.dat                                            5 QXDATA.INI
//   6 MAILDATA.DAT                                       7 Register.dat
//   8 a connection text as the database tool takes it
#include "FuzzSupport.h"

#include "core/Session.h"
#include "core/SettingsFile.h"
#include "exchange/Download.h"
#include "payments/PaymentBatch.h"
#include "platform/db/Database.h"
#include "platform/format/SettingsText.h"
#include "platform/net/MailTransport.h"
#include "registers/Registers.h"

using namespace th;

namespace {

// Parses the text either as a server file's content or as plain connection text, writes it back
// and parses that again; only the second write must equal the first, so the first parse may
// normalise the input. A DbError means the input was rejected, which is not a failure.
void connectionText(const QString& text, bool server) {
    try {
        const ConnectionText t =
            server ? ConnectionText::parseServer(text) : ConnectionText::parse(text);
        // what is written back must read as the same settings
        const ConnectionText again = ConnectionText::parse(t.toString());
        if (again.toString() != t.toString())
            std::abort();
    } catch (const DbError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Empty input has no selector byte.
    if (size == 0)
        return 0;
    // Nine cases, 0 to 8: a first byte of 10 picks case 1 (DBType.dat), 17 picks case 8.
    const int which = data[0] % 9;
    const QByteArray bytes = fuzz::bytesOf(data + 1, size - 1);
    const QString dir = fuzz::scratch().path();
    // The Session reads its files from the scratch directory, and writeScratch fills that
    // directory in the cases below.
    Session session(dir);
    switch (which) {
    case 0: {
        fuzz::writeScratch(QStringLiteral("Server.dat"), bytes);
        QString error;
        session.ServerConnectionString(&error);
        // The loop only walks the parsed settings to exercise the parser; each key is discarded.
        for (const Setting& s : settingsOf(QString::fromUtf8(bytes)))
            (void)s.key;
        connectionText(QString::fromUtf8(bytes), true);
        break;
    }
    case 1:
        fuzz::writeScratch(QStringLiteral("DBType.dat"), bytes);
        session.SelectKind();
        break;
    case 2:
        // The same bytes go into all three files, so one input reaches every loader called below.
        fuzz::writeScratch(QStringLiteral("Settings.ini"), bytes);
        fuzz::writeScratch(QStringLiteral("Options.Dat"), bytes);
        fuzz::writeScratch(QStringLiteral("database.ini"), bytes);
        session.LoadSettings();
        session.LoadOptions();
        session.SetDatabaseDirectory();
        break;
    case 3: {
        fuzz::writeScratch(mail::MailSettingsFile, bytes);
        QString error;
        mail::readMailServer(dir, &error);
        break;
    }
    case 4:
        fuzz::writeScratch(exchange::FtpSettingsFile, bytes);
        exchange::readFtpSettings(dir);
        exchange::parseFtpSettings(QString::fromUtf8(bytes));
        break;
    case 5:
        fuzz::writeScratch(QStringLiteral("QXDATA.INI"), bytes);
        payments::readDataPath(dir);
        break;
    case 6:
        // readRecipients is handed the path that writeScratch returns, where the other readers are
        // handed the directory.
        registers::readRecipients(fuzz::writeScratch(registers::RecipientsFile, bytes));
        break;
    case 7:
        fuzz::writeScratch(registers::RegisterSettingsFile, bytes);
        registers::registerFile(dir);
        break;
    case 8:
        connectionText(QString::fromUtf8(bytes), false);
        break;
    }
    return 0;
}
