#pragma once
// The web-browser window on Qt WebEngine: an address box, back, forward,
// reload and stop, and a box that finds text on the page. The program's help
// opens in it. It is the window of the browser program, tallyhawk-browser,
// which the workbench starts (utilities/BrowserProgram.h).

#include <QMainWindow>
#include <QUrl>

class QAction;
class QLineEdit;
class QWebEngineView;

namespace th {

namespace browser {
struct Request;
}

// What Qt WebEngine needs before the application object is made: GL
// contexts shared with the windows, and no Chromium sandbox when run as
// root (Chromium refuses it there). Called first thing by the browser's main().
void prepareWebEngine();

class frmBrowser : public QMainWindow {
    Q_OBJECT
public:
    explicit frmBrowser(const QUrl& start = {}, QWidget* parent = nullptr);
    QWebEngineView* webBrowser = nullptr;
    QLineEdit* txtAddress = nullptr;
    QLineEdit* txtFind = nullptr;
    QAction* cmdBack = nullptr;
    QAction* cmdForward = nullptr;
    QAction* cmdReload = nullptr;
    QAction* cmdStop = nullptr;

    // Goes to what the user typed: a web address, a host name or a file.
    void Navigate(const QString& typed);
    void FindText(const QString& text);
};

// The program's help page, built into the browser; an empty address when
// the browser has none.
QUrl helpPage();

// Opens the window the request asks for, shown and gone when closed, where
// the request's user left it: the help page (for a search with the find box
// focused), a page, or an empty browser. Null, after the message, when the help is asked for and
// there is none.
frmBrowser* openBrowser(const browser::Request& r);

} // namespace th
