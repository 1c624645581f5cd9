#pragma once
// The About box with the program's version.

#include <QDialog>

namespace th {

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);
};

} // namespace th
