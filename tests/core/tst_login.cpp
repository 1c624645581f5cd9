// Login: Password.dat, the login window and the first administrator.

#include "app/Application.h"
#include "core/Passwords.h"
#include "core/frmLogin.h"
#include "core/frmUsers.h"
#include "support/Modal.h"
#include "support/RecordingPrompt.h"

#include <QDir>
#include <QFile>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace th;
using namespace th::test;

class TestLogin : public QObject {
    Q_OBJECT
    QString m_home = QDir::currentPath();
private slots:
    void cleanup() { QDir::setCurrent(m_home); }

    void passwordFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Password.dat"));
        Passwords p(path);
        QVERIFY(p.set(QStringLiteral("ada"), QStringLiteral("administrator"), QStringLiteral("s3cret pass")).isEmpty());
        QVERIFY(p.set(QStringLiteral("Bob"), QStringLiteral("Collector"), QStringLiteral("bob's")).isEmpty());
        QVERIFY(!p.set(QStringLiteral("x\ty"), QStringLiteral("Collector"), QStringLiteral("p")).isEmpty());
        QVERIFY(!p.set(QStringLiteral("eve"), QStringLiteral("Root"), QStringLiteral("p")).isEmpty());

        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray content = f.readAll();
        QVERIFY(!content.contains("s3cret")); // only hashes are stored
        QCOMPARE(content.count('\n'), 2);
        QVERIFY(content.contains("ada\tAdministrator\t$argon2id$"));

        Passwords again(path);
        QVERIFY(again.load().isEmpty());
        QCOMPARE(again.check(QStringLiteral("ADA"), QStringLiteral("s3cret pass")), std::optional<QString>(QStringLiteral("Administrator")));
        QCOMPARE(again.check(QStringLiteral("ada"), QStringLiteral("s3cret Pass")), std::nullopt);
        QCOMPARE(again.check(QStringLiteral("nobody"), QStringLiteral("s3cret pass")), std::nullopt);
        // a new password replaces the old one, under a new salt
        QVERIFY(again.set(QStringLiteral("bob"), QStringLiteral("Supervisor"), QStringLiteral("new")).isEmpty());
        QCOMPARE(again.check(QStringLiteral("bob"), QStringLiteral("bob's")), std::nullopt);
        QCOMPARE(again.check(QStringLiteral("Bob"), QStringLiteral("new")), std::optional<QString>(QStringLiteral("Supervisor")));
        // a file that cannot be written keeps what was there
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Password.dat")));
        QVERIFY(!again.set(QStringLiteral("carl"), QStringLiteral("BookKeeper"), QStringLiteral("c")).isEmpty());
        QVERIFY(again.find(QStringLiteral("carl")) == nullptr);
    }

    void loginWindow() {
        QTemporaryDir dir;
        Passwords p(dir.filePath(QStringLiteral("Password.dat")));
        QVERIFY(p.set(QStringLiteral("kim"), QStringLiteral("BookKeeper"), QStringLiteral("right")).isEmpty());
        RecordingPrompt prompt;
        frmLogin login(p, dir.path());
        QCOMPARE(login.txtUserName->text(), frmLogin::systemUserName());
        QCOMPARE(login.txtPassword->echoMode(), QLineEdit::Password);
        login.show();
        login.txtUserName->setText(QStringLiteral("kim"));
        login.txtPassword->setText(QStringLiteral("wrong"));
        login.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        QCOMPARE(prompt.last(), QStringLiteral("Invalid Password, try again!"));
        QCOMPARE(prompt.messages.back().title, QStringLiteral("Login"));
        QCOMPARE(login.txtPassword->selectedText(), QStringLiteral("wrong"));
        QVERIFY(!login.LoginSucceeded);
        QVERIFY(login.isVisible());
        login.txtPassword->setText(QStringLiteral("right"));
        login.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        QVERIFY(login.LoginSucceeded);
        QCOMPARE(login.role(), QStringLiteral("BookKeeper"));
        QCOMPARE(login.userName(), QStringLiteral("kim"));
        QVERIFY(!login.isVisible());
    }

    void usersWindow() {
        QTemporaryDir dir;
        Passwords p(dir.filePath(QStringLiteral("Password.dat")));
        QVERIFY(p.set(QStringLiteral("ada"), QStringLiteral("Administrator"), QStringLiteral("a")).isEmpty());
        RecordingPrompt prompt;
        frmUsers users(p);
        auto fill = [](const char* name, const char* role, const char* pw, const char* again) {
            whenModal([=](QWidget* d) {
                auto* n = d->findChild<QLineEdit*>(QStringLiteral("txtUserName"));
                if (!n->isReadOnly())
                    n->setText(QString::fromLatin1(name));
                d->findChild<QComboBox*>(QStringLiteral("cboRole"))->setCurrentText(QString::fromLatin1(role));
                d->findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(QString::fromLatin1(pw));
                d->findChild<QLineEdit*>(QStringLiteral("txtConfirm"))->setText(QString::fromLatin1(again));
                d->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
                if (d->isVisible()) // refused: leave it
                    static_cast<QDialog*>(d)->reject();
            });
        };
        fill("ada", "Collector", "x", "x"); // a name that exists is not added again
        users.editUser({});
        QCOMPARE(prompt.last(), QStringLiteral("The user ada exists already."));
        fill("kim", "Collector", "one", "two"); // two different passwords
        users.editUser({});
        QVERIFY(p.find(QStringLiteral("kim")) == nullptr);
        fill("kim", "Supervisor", "pw", "pw");
        users.editUser({});
        QCOMPARE(users.grdUsers->rowCount(), 2);
        QCOMPARE(p.check(QStringLiteral("kim"), QStringLiteral("pw")), std::optional<QString>(QStringLiteral("Supervisor")));
        fill("", "BookKeeper", "new", "new"); // the name is fixed when a password is set
        users.editUser(QStringLiteral("kim"));
        QCOMPARE(p.check(QStringLiteral("kim"), QStringLiteral("new")), std::optional<QString>(QStringLiteral("BookKeeper")));
    }

    void firstAdministrator() {
        QTemporaryDir dir;
        QVERIFY(QDir::setCurrent(dir.path()));
        RecordingPrompt prompt;
        Application run;
        // two different passwords are refused; then the administrator is stored and logged in
        whenModalOf<frmFirstAdmin>([](frmFirstAdmin* d) {
            d->txtUserName->setText(QStringLiteral("Ada"));
            d->txtPassword->setText(QStringLiteral("one"));
            d->txtConfirm->setText(QStringLiteral("two"));
            d->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
            QVERIFY(d->isVisible());
            d->txtPassword->setText(QStringLiteral("same"));
            d->txtConfirm->setText(QStringLiteral("same"));
            d->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        });
        QVERIFY(run.logIn());
        QCOMPARE(prompt.messages.size(), size_t(1));
        QCOMPARE(run.userName(), QStringLiteral("Ada"));
        QCOMPARE(run.role(), QStringLiteral("Administrator"));
        Passwords p(dir.filePath(QStringLiteral("Password.dat")));
        QVERIFY(p.load().isEmpty());
        QVERIFY(p.check(QStringLiteral("Ada"), QStringLiteral("same")).has_value());

        // the next start asks for the login; Cancel ends the program
        whenModalOf<frmLogin>([](frmLogin* d) { d->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click(); });
        QVERIFY(!run.logIn());
    }
};

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
