// Login: Password.dat, the login window and the first administrator.

#include "app/Application.h"
#include "core/Passwords.h"
#include "core/frmFirstAdmin.h"
#include "core/frmLogin.h"
#include "core/frmUsers.h"
#include "support/Modal.h"
#include "support/RecordingPrompt.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace th;
using namespace th::test;

// Each private slot is one Qt Test case, run in declaration order; m_home holds the working
// directory from construction so that cleanup can return to it.
class TestLogin : public QObject {
    Q_OBJECT
    QString m_home = QDir::currentPath();
private slots:
    // Qt Test calls cleanup after every test function; firstAdministrator moves into a
    // QTemporaryDir that is deleted when it returns, and without this the following tests would
    // run in a directory that no longer exists.
    void cleanup() { QDir::setCurrent(m_home); }

    // Checks what addUser refuses, the layout and permissions of the written file, and that a
    // second Passwords on the same path reads back what the first wrote.
    void passwordFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Password.dat"));
        Passwords p(path);
        QVERIFY(p.addUser(QStringLiteral("ada"), QStringLiteral("administrator"),
                          QStringLiteral("s3cret pass"))
                    .done());
        QVERIFY(
            p.addUser(QStringLiteral("Bob"), QStringLiteral("Collector"), QStringLiteral("bob's"))
                .done());
        QCOMPARE(p.addUser(QStringLiteral("x\ty"), QStringLiteral("Collector"), QStringLiteral("p"))
                     .status,
                 PasswordChange::Status::Refused);
        // "Root" is no known role, so nothing is added.
        QCOMPARE(
            p.addUser(QStringLiteral("eve"), QStringLiteral("Root"), QStringLiteral("p")).status,
            PasswordChange::Status::Refused);
        // "BOB" clashes with "Bob" because names are compared without regard to case; the refusal
        // names the spelling that is stored.
        const PasswordChange twice =
            p.addUser(QStringLiteral("BOB"), QStringLiteral("Supervisor"), QStringLiteral("p"));
        QCOMPARE(twice.status, PasswordChange::Status::Refused);
        QCOMPARE(twice.text, QStringLiteral("The user Bob exists already."));

        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The mask 0x0077 covers the group and other bits of QFileDevice::Permissions, so only the
        // owner may have any access.
        QCOMPARE(f.permissions() & 0x0077, QFile::Permissions()); // nobody else reads it
        const QByteArray content = f.readAll();
        QVERIFY(!content.contains("s3cret")); // only hashes are stored
        // Two lines for the two users added; none of the three refused calls wrote anything.
        QCOMPARE(content.count('\n'), 2);
        QVERIFY(content.contains("ada\tAdministrator\t$argon2id$"));

        // A fresh object reads the file; an empty result from load is what every test here expects
        // of a readable file.
        Passwords again(path);
        QVERIFY(again.load().isEmpty());
        // The name ignores case and the password does not; check gives the stored role, and it
        // gives the same nullopt for a wrong password as for an unknown user.
        QCOMPARE(again.check(QStringLiteral("ADA"), QStringLiteral("s3cret pass")),
                 std::optional<QString>(QStringLiteral("Administrator")));
        QCOMPARE(again.check(QStringLiteral("ada"), QStringLiteral("s3cret Pass")), std::nullopt);
        QCOMPARE(again.check(QStringLiteral("nobody"), QStringLiteral("s3cret pass")),
                 std::nullopt);
        // a new password replaces the old one, under a new salt; the role stays
        QVERIFY(again.setPassword(QStringLiteral("bob"), QStringLiteral("new")).done());
        // After setPassword the old password no longer matches.
        QCOMPARE(again.check(QStringLiteral("bob"), QStringLiteral("bob's")), std::nullopt);
        QCOMPARE(again.check(QStringLiteral("Bob"), QStringLiteral("new")),
                 std::optional<QString>(QStringLiteral("Collector")));
        // An unknown user gets a text that names the name as it was given.
        QCOMPARE(again.setPassword(QStringLiteral("carl"), QStringLiteral("c")).text,
                 QStringLiteral("There is no user carl."));
        // only this changes the role, and it says so
        QCOMPARE(again.changeRole(QStringLiteral("BOB"), QStringLiteral("supervisor")).text,
                 QStringLiteral("Role of Bob changed from Collector to Supervisor."));
        // Asking for the role the user already has gives an empty text: there is nothing to
        // report.
        QCOMPARE(again.changeRole(QStringLiteral("bob"), QStringLiteral("Supervisor")).text,
                 QString());
        QCOMPARE(again.check(QStringLiteral("Bob"), QStringLiteral("new")),
                 std::optional<QString>(QStringLiteral("Supervisor")));
        // a file that cannot be written keeps what was there
        QVERIFY(QFile::remove(path));
        // With a directory where the file was, the write cannot happen; the result is failed()
        // rather than Refused.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Password.dat")));
        QVERIFY(
            again.addUser(QStringLiteral("carl"), QStringLiteral("BookKeeper"), QStringLiteral("c"))
                .failed());
        // The failed add leaves nothing in memory either, so the object and the file agree.
        QVERIFY(again.find(QStringLiteral("carl")) == nullptr);
    }

    // Lines that are no user are skipped for login, and every change keeps
    // them as they are, in their place.
    void keepsUnreadableLines_data() {
        // One row for each kind of change; the same check runs for each.
        QTest::addColumn<QString>("change");
        QTest::newRow("add") << "add";
        QTest::newRow("set password") << "password";
        QTest::newRow("change role") << "role";
        QTest::newRow("remove") << "remove";
    }
    // Writes a file in which only ada and kim are readable users, among lines that are a comment,
    // UTF-16, a misspelt role, an embedded NUL, bytes that are not UTF-8, an unhashed password, an
    // empty line, an empty name and a fourth field, and then checks that one change rewrites only
    // what it must.
    void keepsUnreadableLines() {
        QFETCH(QString, change);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Password.dat"));
        // The value only has to have the form the parser accepts; no test logs in with it.
        const QByteArray hash = "$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA";
        const QList<QByteArray> lines{
            "# users of the branch office",
            "ada\tAdministrator\t" + hash,
            QByteArray("\xff\xfek\x00i\x00m\x00", 8), // UTF-16
            "bob\tAdminstrator\t" + hash,             // misspelt role
            "kim\tCollector\t" + hash + "\r",         // a readable user
            QByteArray("lee\x00\tCollector\t", 15) + hash,
            "zo\xeb\tCollector\t" + hash, // not UTF-8
            "max\tCollector\tplain password",
            "",
            "\tCollector\t" + hash,
            "ann\tCollector\t" + hash + "\textra",
        };
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Lines are joined with '\n' and followed by a last newline, as the program's own file
            // ends.
            f.write(lines.join('\n') + '\n');
        }
        Passwords p(path);
        QVERIFY(p.load().isEmpty());
        // Of the eleven lines, only ada and kim count as users; kim's trailing carriage return
        // does not make that line unreadable.
        QCOMPARE(p.users().size(), size_t(2));
        // If no branch below matches, c keeps its default value and the QVERIFY2 after them
        // decides the case.
        PasswordChange c;
        if (change == u"add")
            c = p.addUser(QStringLiteral("sam"), QStringLiteral("BookKeeper"), QStringLiteral("s"));
        if (change == u"password")
            c = p.setPassword(QStringLiteral("kim"), QStringLiteral("k"));
        if (change == u"role")
            c = p.changeRole(QStringLiteral("kim"), QStringLiteral("Supervisor"));
        if (change == u"remove")
            c = p.removeUser(QStringLiteral("kim"));
        // On failure the message carries c.text, which gives the reason.
        QVERIFY2(c.done(), qPrintable(c.text));

        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QList<QByteArray> written = f.readAll().split('\n');
        // Splitting after the last newline leaves one empty element; taking it out checks that the
        // file still ends with a newline and keeps it out of the comparison.
        QCOMPARE(written.takeLast(), QByteArray());
        QList<QByteArray> expected = lines;
        // kim's line is index 4 in lines: 0 is the comment, 1 ada, 2 the UTF-16 bytes, 3 bob.
        const qsizetype kim = 4;
        // A new user is appended after every existing line; its hash is different on every run, so
        // only the start is checked and the line itself is copied into expected.
        if (change == u"add") {
            QVERIFY(written.last().startsWith("sam\tBookKeeper\t$argon2id$"));
            expected << written.last();
        } else if (change == u"remove") {
            // Removing kim drops that one line; each unreadable line stays where it was.
            expected.removeAt(kim);
        } else {
            // A new password or role rewrites kim's line at index 4; the hash is new, so only name
            // and role are checked before the line is taken over.
            QVERIFY(written.value(kim).startsWith(change == u"role" ? "kim\tSupervisor\t"
                                                                    : "kim\tCollector\t"));
            expected[kim] = written.value(kim);
        }
        // Every other line must come back byte for byte, in its place.
        QCOMPARE(written, expected);
    }

    // Two windows (or a window and the tool) with the file loaded: each
    // change reads it again, so none loses the other's.
    void staleSnapshots() {
        // Trace: a adds ada; b, loaded before that, adds bob yet keeps ada; a adds cy and now
        // holds three users; b's "Cy" clashes with cy, which it only sees by reading again; a's
        // removal of bob keeps b's new password for ada.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Password.dat"));
        Passwords a(path), b(path);
        // No file exists yet; loading a missing file still gives an empty result.
        QVERIFY(a.load().isEmpty());
        QVERIFY(b.load().isEmpty());
        QVERIFY(
            a.addUser(QStringLiteral("ada"), QStringLiteral("Administrator"), QStringLiteral("a"))
                .done());
        QVERIFY(b.addUser(QStringLiteral("bob"), QStringLiteral("Collector"), QStringLiteral("b"))
                    .done());
        QVERIFY(a.addUser(QStringLiteral("cy"), QStringLiteral("Collector"), QStringLiteral("c"))
                    .done());
        QCOMPARE(a.users().size(), size_t(3)); // and it shows them
        QCOMPARE(b.addUser(QStringLiteral("Cy"), QStringLiteral("Supervisor"), QStringLiteral("x"))
                     .status,
                 PasswordChange::Status::Refused);
        QVERIFY(b.setPassword(QStringLiteral("ada"), QStringLiteral("new")).done());
        QVERIFY(a.removeUser(QStringLiteral("bob")).done());
        // A third object reads the final file: ada with b's password and cy, while bob is gone.
        Passwords c(path);
        QVERIFY(c.load().isEmpty());
        QCOMPARE(c.users().size(), size_t(2));
        QCOMPARE(c.check(QStringLiteral("ada"), QStringLiteral("new")),
                 std::optional<QString>(QStringLiteral("Administrator")));
        QCOMPARE(c.check(QStringLiteral("cy"), QStringLiteral("c")),
                 std::optional<QString>(QStringLiteral("Collector")));
    }

    // Whatever is at the place of Password.dat when a change comes, a
    // symbolic link or no regular file, it is neither written through nor
    // replaced.
    void refusesWhatIsNoFile_data() {
        // Three kinds of thing at the path times five changes make fifteen rows.
        QTest::addColumn<QString>("at");
        QTest::addColumn<QString>("change");
        for (const char* at : {"link", "dangling", "directory"})
            for (const char* change : {"add", "first", "password", "role", "remove"})
                QTest::addRow("%s, %s", at, change) << at << change;
    }
    // p loads the real file before the path is swapped, so it holds ada and kim and every change
    // reaches the point of writing.
    void refusesWhatIsNoFile() {
        QFETCH(QString, at);
        QFETCH(QString, change);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Password.dat"));
        const QString target = dir.filePath(QStringLiteral("target.dat"));
        const QByteArray hash = "$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA";
        const QByteArray content =
            "ada\tAdministrator\t" + hash + "\nkim\tCollector\t" + hash + "\n";
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        Passwords p(path);
        QVERIFY(p.load().isEmpty());
        // "link" moves the file to target and links the path to it, so the link leads to readable
        // users; "dangling" links to a target that no longer exists; "directory" puts a directory
        // at the path.
        if (at == u"link") {
            QVERIFY(QFile::rename(path, target));
        } else {
            QVERIFY(QFile::remove(path));
        }
        if (at == u"directory")
            QVERIFY(QDir().mkdir(path));
        else
            QVERIFY(QFile::link(target, path));
        PasswordChange c;
        if (change == u"add")
            c = p.addUser(QStringLiteral("sam"), QStringLiteral("Collector"), QStringLiteral("s"));
        if (change == u"first")
            c = p.addFirstAdministrator(QStringLiteral("sam"), QStringLiteral("s"));
        if (change == u"password")
            c = p.setPassword(QStringLiteral("kim"), QStringLiteral("new"));
        if (change == u"role")
            c = p.changeRole(QStringLiteral("kim"), QStringLiteral("Supervisor"));
        if (change == u"remove")
            c = p.removeUser(QStringLiteral("kim"));
        QVERIFY(c.failed());
        // The text begins with the path and the reason; the rest of the text is not checked.
        QVERIFY2(
            c.text.startsWith(path + (at == u"directory" ? QStringLiteral(" is not a regular file")
                                                         : QStringLiteral(" is a symbolic link"))),
            qPrintable(c.text));
        // Neither the link nor the directory is replaced.
        QCOMPARE(QFileInfo(path).isSymLink(), at != u"directory");
        QCOMPARE(QFileInfo(path).isDir(), at == u"directory");
        // The target keeps its old content when it was linked to, and no file is created through a
        // dangling link.
        QFile f(target);
        QCOMPARE(f.exists(), at == u"link");
        if (f.exists()) {
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), content);
        }
    }

    // The last administrator can be neither removed nor given another role.
    void lastAdministrator() {
        // Trace: with ada the only administrator, removing or demoting her is refused; once kim is
        // an administrator ada can be demoted; kim is then the only one and cannot be removed,
        // while ada, now a Collector, can.
        QTemporaryDir dir;
        Passwords p(dir.filePath(QStringLiteral("Password.dat")));
        QVERIFY(
            p.addUser(QStringLiteral("ada"), QStringLiteral("Administrator"), QStringLiteral("a"))
                .done());
        QVERIFY(p.addUser(QStringLiteral("kim"), QStringLiteral("Collector"), QStringLiteral("k"))
                    .done());
        // Both calls run, from left to right, while the list is built; the first refusal leaves
        // ada an administrator, so the second is refused for the same reason.
        for (const PasswordChange& c :
             {p.removeUser(QStringLiteral("ADA")),
              p.changeRole(QStringLiteral("ada"), QStringLiteral("Supervisor"))}) {
            QCOMPARE(c.status, PasswordChange::Status::Refused);
            QCOMPARE(c.text, QStringLiteral("At least one administrator must remain."));
        }
        // The refusals changed nothing in memory.
        QCOMPARE(p.find(QStringLiteral("ada"))->role, QStringLiteral("Administrator"));
        QVERIFY(p.changeRole(QStringLiteral("kim"), QStringLiteral("Administrator")).done());
        QVERIFY(p.changeRole(QStringLiteral("ada"), QStringLiteral("Collector")).done());
        QCOMPARE(p.removeUser(QStringLiteral("kim")).text,
                 QStringLiteral("At least one administrator must remain."));
        QVERIFY(p.removeUser(QStringLiteral("ada")).done());
        // Reading the file again shows that only kim is left, as Administrator.
        Passwords again(p.path());
        QVERIFY(again.load().isEmpty());
        QCOMPARE(again.users().size(), size_t(1));
        QCOMPARE(again.find(QStringLiteral("kim"))->role, QStringLiteral("Administrator"));
    }

    // The window shows its messages through prompt, where they are read back; the login is only
    // taken when check accepts the password.
    void loginWindow() {
        QTemporaryDir dir;
        Passwords p(dir.filePath(QStringLiteral("Password.dat")));
        QVERIFY(
            p.addUser(QStringLiteral("kim"), QStringLiteral("BookKeeper"), QStringLiteral("right"))
                .done());
        RecordingPrompt prompt;
        frmLogin login(p, dir.path());
        // The name box starts with frmLogin::systemUserName(), and the password box hides what is
        // typed.
        QCOMPARE(login.txtUserName->text(), frmLogin::systemUserName());
        QCOMPARE(login.txtPassword->echoMode(), QLineEdit::Password);
        login.show();
        login.txtUserName->setText(QStringLiteral("kim"));
        login.txtPassword->setText(QStringLiteral("wrong"));
        login.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        QCOMPARE(prompt.last(), QStringLiteral("Invalid Password, try again!"));
        QCOMPARE(prompt.messages.back().title, QStringLiteral("Login"));
        // After a wrong password the password is left selected, so typing replaces it; there is no
        // result and the window stays open.
        QCOMPARE(login.txtPassword->selectedText(), QStringLiteral("wrong"));
        QVERIFY(!login.result());
        QVERIFY(login.isVisible());
        login.txtPassword->setText(QStringLiteral("right"));
        login.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        // A good password sets result() to the user and the role check gave back, and the window
        // closes.
        QVERIFY(login.result());
        QCOMPARE(login.result()->role, QStringLiteral("BookKeeper"));
        QCOMPARE(login.result()->user, QStringLiteral("kim"));
        QVERIFY(!login.isVisible());
    }

    // "Set Database" from the login: Escape closes it, and Enter in the
    // password box then logs in rather than opening it again.
    void setDatabaseFromTheLogin() {
        QTemporaryDir dir;
        Passwords p(dir.filePath(QStringLiteral("Password.dat")));
        QVERIFY(p.addUser(QStringLiteral("kim"), QStringLiteral("BookKeeper"),
                          QStringLiteral("right-one"))
                    .done());
        RecordingPrompt prompt;
        frmLogin login(p, dir.path());
        login.show();
        login.txtUserName->setText(QStringLiteral("kim"));
        int opened = 0;
        // While script exists, each modal dialog that opens is passed to it; it counts only the
        // Set Database dialog and closes it with Escape.
        const OnModal script([&](QWidget* d) {
            if (d->objectName() == u"frmSetDatabase") {
                ++opened;
                QTest::keyClick(d, Qt::Key_Escape);
            }
        });
        QTest::mouseClick(login.findChild<QPushButton*>(QStringLiteral("cmdSetDatabase")),
                          Qt::LeftButton);
        QCOMPARE(opened, 1);
        // Once the dialog has closed, its button must not be the default, or Return in the
        // password box would press it and open the dialog again.
        QVERIFY(!login.findChild<QPushButton*>(QStringLiteral("cmdSetDatabase"))->isDefault());
        login.txtPassword->setText(QStringLiteral("right-one"));
        QTest::keyClick(login.txtPassword, Qt::Key_Return);
        QCOMPARE(opened, 1); // not opened again
        QVERIFY(login.result());
    }

    // editUser({}) asks for a new user; editUser(name) edits one whose name box is read-only,
    // which fill leaves alone.
    void usersWindow() {
        QTemporaryDir dir;
        Passwords p(dir.filePath(QStringLiteral("Password.dat")));
        QVERIFY(
            p.addUser(QStringLiteral("ada"), QStringLiteral("Administrator"), QStringLiteral("a"))
                .done());
        RecordingPrompt prompt;
        frmUsers users(p);
        QSignalSpy storeFailed(&users, &frmUsers::storeFailed);
        // fill queues what the next modal dialog gets; if OK was refused the dialog is still
        // visible and is rejected, so editUser returns.
        auto fill = [](const char* name, const char* role, const char* pw, const char* again) {
            whenModal([=](QWidget* d) {
                auto* n = d->findChild<QLineEdit*>(QStringLiteral("txtUserName"));
                if (!n->isReadOnly())
                    n->setText(QString::fromLatin1(name));
                d->findChild<QComboBox*>(QStringLiteral("cboRole"))
                    ->setCurrentText(QString::fromLatin1(role));
                d->findChild<QLineEdit*>(QStringLiteral("txtPassword"))
                    ->setText(QString::fromLatin1(pw));
                d->findChild<QLineEdit*>(QStringLiteral("txtConfirm"))
                    ->setText(QString::fromLatin1(again));
                d->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
                if (d->isVisible()) // refused: leave it
                    static_cast<QDialog*>(d)->reject();
            });
        };
        fill("ada", "Collector", "x", "x"); // a name that exists is not added again
        users.editUser({});
        QCOMPARE(prompt.last(), QStringLiteral("The user ada exists already."));
        // The two passwords differ, so kim is not added.
        fill("kim", "Collector", "one", "two"); // two different passwords
        users.editUser({});
        QVERIFY(p.find(QStringLiteral("kim")) == nullptr);
        // "seven77" has 7 characters, one fewer than the 8 required.
        fill("kim", "Supervisor", "seven77", "seven77"); // too short, and said so
        users.editUser({});
        QCOMPARE(prompt.last(), QStringLiteral("A password needs at least 8 characters."));
        QVERIFY(p.find(QStringLiteral("kim")) == nullptr);
        // "password" has exactly 8 characters and is accepted; the grid then shows ada and kim.
        fill("kim", "Supervisor", "password", "password");
        users.editUser({});
        QCOMPARE(users.grdUsers->rowCount(), 2);
        QCOMPARE(p.check(QStringLiteral("kim"), QStringLiteral("password")),
                 std::optional<QString>(QStringLiteral("Supervisor")));
        // the name is fixed when a password is set; another role is said
        fill("", "BookKeeper", "short", "short"); // a new password too short: nothing changes
        // The password "short" has 5 characters; with it refused, the role change requested
        // alongside is not made either.
        users.editUser(QStringLiteral("kim"));
        QCOMPARE(prompt.last(), QStringLiteral("A password needs at least 8 characters."));
        QCOMPARE(p.check(QStringLiteral("kim"), QStringLiteral("password")),
                 std::optional<QString>(QStringLiteral("Supervisor")));
        // Password and role are changed together, and the message names both roles.
        fill("", "BookKeeper", "new password", "new password");
        users.editUser(QStringLiteral("kim"));
        QCOMPARE(p.check(QStringLiteral("kim"), QStringLiteral("new password")),
                 std::optional<QString>(QStringLiteral("BookKeeper")));
        QCOMPARE(prompt.last(),
                 QStringLiteral("Role of kim changed from Supervisor to BookKeeper."));
        // Row 1, column 1 of the grid shows kim's new role.
        QCOMPARE(users.grdUsers->item(1, 1)->text(), QStringLiteral("BookKeeper"));
        // The count of messages before a change that keeps the role: no new message may appear.
        const size_t shown = prompt.messages.size();
        fill("", "BookKeeper", "newer password", "newer password"); // the role left as it was stays
        users.editUser(QStringLiteral("kim"));
        QCOMPARE(prompt.messages.size(), shown);
        QCOMPARE(p.check(QStringLiteral("kim"), QStringLiteral("newer password")),
                 std::optional<QString>(QStringLiteral("BookKeeper")));

        // the last administrator stays, with the password; a refusal does
        // not end the program
        fill("", "Collector", "demoted!", "demoted!");
        // Demoting the last administrator is refused, and the new password is not stored: ada
        // still logs in with "a".
        users.editUser(QStringLiteral("ada"));
        QCOMPARE(prompt.last(), QStringLiteral("At least one administrator must remain."));
        QCOMPARE(p.check(QStringLiteral("ada"), QStringLiteral("a")),
                 std::optional<QString>(QStringLiteral("Administrator")));
        // Row 0 is ada; the answer pushed in advance says yes to the confirmation before the
        // removal.
        users.grdUsers->setCurrentCell(0, 0);
        prompt.answers.push_back(true);
        users.findChild<QPushButton*>(QStringLiteral("cmdRemove"))->click();
        QCOMPARE(prompt.last(), QStringLiteral("At least one administrator must remain."));
        QCOMPARE(users.grdUsers->rowCount(), 2);
        // Refusals so far have not emitted storeFailed.
        QCOMPARE(storeFailed.count(), 0);

        // a password that cannot be stored ends the program
        QVERIFY(QFile::remove(p.path()));
        // A dangling link in place of the file makes the next store fail.
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("elsewhere.dat")), p.path()));
        fill("", "BookKeeper", "lost password", "lost password");
        users.editUser(QStringLiteral("kim"));
        // The failure is reported once through storeFailed, and nothing is written through the
        // link.
        QCOMPARE(storeFailed.count(), 1);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("elsewhere.dat"))));
    }

    // The working directory is an empty temporary one, so no Password.dat exists and logIn asks
    // for a first administrator with frmFirstAdmin.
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
            // After a password mismatch the dialog stays open.
            QVERIFY(d->isVisible());
            d->txtPassword->setText(QStringLiteral("same"));
            d->txtConfirm->setText(QStringLiteral("same"));
            d->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
            QVERIFY(d->isVisible()); // shorter than 8 characters
            d->txtPassword->setText(QStringLiteral("same one"));
            d->txtConfirm->setText(QStringLiteral("same one"));
            d->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        });
        QVERIFY(run.logIn());
        // Past the first recorded text, the only message is the length refusal.
        QCOMPARE(prompt.texts().mid(1), QStringList{"A password needs at least 8 characters."});
        QCOMPARE(run.userName(), QStringLiteral("Ada"));
        QCOMPARE(run.role(), QStringLiteral("Administrator"));
        Passwords p(dir.filePath(QStringLiteral("Password.dat")));
        QVERIFY(p.load().isEmpty());
        QVERIFY(p.check(QStringLiteral("Ada"), QStringLiteral("same one")).has_value());
        // a first administrator from a window opened before the file was made
        const PasswordChange late =
            p.addFirstAdministrator(QStringLiteral("Eve"), QStringLiteral("e"));
        QCOMPARE(late.status, PasswordChange::Status::Refused);
        QVERIFY(late.text.contains(QStringLiteral("has been made meanwhile")));
        QVERIFY(p.find(QStringLiteral("Eve")) == nullptr);

        // the next start asks for the login; Cancel ends the program
        whenModalOf<frmLogin>(
            [](frmLogin* d) { d->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click(); });
        // The same Application now finds the file and shows frmLogin; Cancel makes logIn return
        // false.
        QVERIFY(!run.logIn());
    }
};

// QTEST_MAIN makes the QApplication that the windows above need.
QTEST_MAIN(TestLogin)
#include "tst_login.moc"
