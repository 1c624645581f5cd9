#pragma once
// The About box: the program's version, the Qt in use and the database.

#include <QDialog>
#include <QStringList>

class QLabel;

namespace th {

class frmAbout : public QDialog {
    Q_OBJECT
public:
    // lines: what aboutLines() gives for the session in use
    explicit frmAbout(const QStringList& lines, QWidget* parent = nullptr);
    QLabel* lblVersion = nullptr;
    QLabel* lblQt = nullptr;
    QLabel* lblDatabase = nullptr;
};

} // namespace th
