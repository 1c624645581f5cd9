/*
 * Builds the browser window around a QWebEngineView. The page's own back, forward, reload and stop
 * actions go on a fixed toolbar next to an address box and a find box, and the view's signals keep
 * the address box, the window title and the status bar up to date. Navigate turns typed text into
 * an address and loads it, and FindText searches the current page. openBrowser decides from a
 * browser::Request which window to make, places it when a windows file is given, shows it and then
 * navigates or focuses the find box. prepareWebEngine must run before the QApplication is
 * constructed.
 */
#include "browser/frmBrowser.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/WindowPlacement.h"
#include "utilities/BrowserProgram.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QToolBar>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <unistd.h>

namespace th {

void prepareWebEngine() {
    // Qt only honours this attribute when it is set before the application object exists, which is
    // why prepareWebEngine runs first.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // A flags value already in the environment is left as it is, so no sandbox option is added on
    // top of flags the user set.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
}

frmBrowser::frmBrowser(const QUrl& start, QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmBrowser"));
    setWindowFlag(Qt::Window);
    setWindowTitle(QStringLiteral("Web Browser"));
    webBrowser = new QWebEngineView;
    webBrowser->setObjectName(QStringLiteral("webBrowser"));
    setCentralWidget(webBrowser);

    QToolBar* bar = addToolBar(QStringLiteral("Navigation"));
    bar->setObjectName(QStringLiteral("tbrNavigation"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Takes the view's own page action rather than a new QAction, so its enabled state follows the
    // page (Back is disabled without history); each call appends to the toolbar, so call order is
    // button order.
    const auto add = [&](const char* name, const QString& caption, QWebEnginePage::WebAction what) {
        QAction* a = webBrowser->pageAction(what);
        a->setObjectName(QLatin1String(name));
        a->setText(caption);
        bar->addAction(a);
        return a;
    };
    cmdBack = add("cmdBack", QStringLiteral("&Back"), QWebEnginePage::Back);
    cmdForward = add("cmdForward", QStringLiteral("&Forward"), QWebEnginePage::Forward);
    cmdReload = add("cmdReload", QStringLiteral("&Reload"), QWebEnginePage::Reload);
    cmdStop = add("cmdStop", QStringLiteral("&Stop"), QWebEnginePage::Stop);
    cmdBack->setShortcut(QKeySequence::Back);
    cmdForward->setShortcut(QKeySequence::Forward);
    cmdReload->setShortcut(QKeySequence::Refresh);

    auto* addressLabel = new QLabel(QStringLiteral("  A&ddress: "));
    txtAddress = new QLineEdit;
    txtAddress->setObjectName(QStringLiteral("txtAddress"));
    txtAddress->setClearButtonEnabled(true);
    addressLabel->setBuddy(txtAddress);
    bar->addWidget(addressLabel);
    bar->addWidget(txtAddress);
    auto* findLabel = new QLabel(QStringLiteral("  F&ind: "));
    txtFind = new QLineEdit;
    txtFind->setObjectName(QStringLiteral("txtFind"));
    txtFind->setMaximumWidth(180);
    findLabel->setBuddy(txtFind);
    bar->addWidget(findLabel);
    bar->addWidget(txtFind);

    connect(txtAddress, &QLineEdit::returnPressed, this, [this] { Navigate(txtAddress->text()); });
    connect(txtFind, &QLineEdit::returnPressed, this, [this] { FindText(txtFind->text()); });
    // The address box follows the view, so a link click or a redirect replaces whatever the user
    // had typed there.
    connect(webBrowser, &QWebEngineView::urlChanged, this,
            [this](const QUrl& url) { txtAddress->setText(url.toDisplayString()); });
    connect(webBrowser, &QWebEngineView::titleChanged, this, [this](const QString& title) {
        // An empty title falls back to the plain caption; otherwise a page titled "Results" gives
        // "Results - Web Browser".
        setWindowTitle(title.isEmpty() ? QStringLiteral("Web Browser")
                                       : QStringLiteral("%1 - Web Browser").arg(title));
    });
    connect(webBrowser, &QWebEngineView::loadStarted, this,
            [this] { statusBar()->showMessage(QStringLiteral("Loading...")); });
    connect(webBrowser, &QWebEngineView::loadFinished, this, [this](bool ok) {
        statusBar()->showMessage(ok ? QStringLiteral("Done")
                                    : QStringLiteral("The page could not be loaded."));
    });
    // A default-constructed or invalid start address leaves the view empty.
    if (start.isValid())
        webBrowser->load(start);
    resize(900, 640);
}

void frmBrowser::Navigate(const QString& typed) {
    // Surrounding spaces are dropped; with a working directory and AssumeLocalFile, text that
    // looks like a relative path becomes a file URL under the current directory whether or not the
    // file exists.
    const QUrl url =
        QUrl::fromUserInput(typed.trimmed(), QDir::currentPath(), QUrl::AssumeLocalFile);
    // Blank or unparsable text gives an invalid URL and leaves the current page as it is.
    if (url.isValid())
        webBrowser->load(url);
}

void frmBrowser::FindText(const QString& text) {
    // An empty string clears the current find highlighting, as the WebEngine API does.
    webBrowser->findText(text);
}

QUrl helpPage() {
    // The ":" form names the built-in resource for QFile; prefixing "qrc" turns
    // ":/help/tallyhawk.html" into "qrc:/help/tallyhawk.html", the URL form the view loads.
    const QString path = QStringLiteral(":/help/tallyhawk.html");
    return QFile::exists(path) ? QUrl(QStringLiteral("qrc") + path) : QUrl();
}

frmBrowser* openBrowser(const browser::Request& r) {
    // helpPage is looked up only when the request asks for help; otherwise help stays empty.
    const QUrl help = r.helpPage ? helpPage() : QUrl();
    if (r.helpPage && help.isEmpty()) {
        prompt().message(QStringLiteral("Unable to display Help Contents. There is no Help "
                                        "associated with this project."));
        return nullptr;
    }
    // An empty help address is not loaded by the constructor, so a plain request opens blank until
    // Navigate below.
    auto* w = new frmBrowser(help);
    // Nothing else owns the window; it deletes itself when closed, so the returned pointer is not
    // valid after that.
    w->setAttribute(Qt::WA_DeleteOnClose);
    if (!r.windowsFile.isEmpty()) {
        // the window and what it opens, placed as long as it lives (the
        // placement goes before the application does)
        auto* placement = new WindowPlacement(r.windowsFile, w);
        placement->setUser(r.user);
    }
    w->show();
    // The page text goes through the same trimming and resolving as text typed into the address
    // box.
    if (!r.page.isEmpty())
        w->Navigate(r.page);
    // This only moves the focus; no search runs until the user presses Return.
    if (r.search)
        w->txtFind->setFocus();
    return w;
}

} // namespace th
