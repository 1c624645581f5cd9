/*
 * Shows the program's help page in a dialog with a search box above it. helpSource offers the help
 * resource only when it exists, and the constructor loads that into the browser. "&Find", or
 * Return in the search box, goes to findNext, which searches forward from the cursor and wraps to
 * the top once.
 */
#include "workbench/frmHelp.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace th {

// Gives an empty text rather than a path that would not load, so a caller can tell whether any
// help is built in.
QString frmHelp::helpSource() {
    const QString path = QStringLiteral(":/help/tallyhawk.html");
    return QFile::exists(path) ? path : QString();
}

frmHelp::frmHelp(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("Tally Hawk Help"));
    browser = new QTextBrowser;
    // The resource path begins with a colon, so appending it to "qrc" forms a qrc: URL for the
    // browser.
    browser->setSource(QUrl(QStringLiteral("qrc") + helpSource()));
    txtSearch = new QLineEdit;
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    auto* find = new QPushButton(QStringLiteral("&Find"));
    // As the default button, "&Find" also takes Return typed in the search box.
    find->setDefault(true);
    auto* close = new QPushButton(QStringLiteral("&Close"));
    connect(find, &QPushButton::clicked, this, [this] { findNext(txtSearch->text()); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("Search for:")));
    bar->addWidget(txtSearch, 1);
    bar->addWidget(find);
    bar->addWidget(close);
    auto* l = new QVBoxLayout(this);
    l->addLayout(bar);
    l->addWidget(browser, 1);
    resize(720, 560);
    txtSearch->setFocus();
}

// An empty text fails at once. On a miss it searches once more from the top, so a match above the
// cursor is still found; false then means the text is nowhere in the page.
bool frmHelp::findNext(const QString& text) {
    if (text.isEmpty())
        return false;
    if (browser->find(text))
        return true;
    browser->moveCursor(QTextCursor::Start); // wrap round once
    return browser->find(text);
}

} // namespace th
