#pragma once
// The web-browser window on Qt WebEngine: an address box, back, forward,
// reload and stop, and a box that finds text on the page. The program's help
// opens in it. It stands beside the workbench, not modal.

#include <QMainWindow>
#include <QUrl>

class QAction;
class QLineEdit;
class QWebEngineView;

namespace th {

// What Qt WebEngine needs before the application object is made: GL
// contexts shared with the windows, and no Chromium sandbox when run as
// root (Chromium refuses it there). Called first thing by main().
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

} // namespace th
