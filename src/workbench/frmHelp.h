#pragma once
// The program's help, in a window of its own with a search box.

#include <QDialog>

class QLineEdit;
class QTextBrowser;

namespace th {

class frmHelp : public QDialog {
    Q_OBJECT
public:
    explicit frmHelp(QWidget* parent = nullptr);
    // The help page, or an empty text when the program has none.
    static QString helpSource();
    QLineEdit* txtSearch = nullptr;
    QTextBrowser* browser = nullptr;
    // Finds the next place that holds the text; false when there is none.
    bool findNext(const QString& text);
};

} // namespace th
