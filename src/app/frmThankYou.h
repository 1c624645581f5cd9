#pragma once
// "Thank You": shown when the workbench is left; "&Quit" ends the program.

#include <QDialog>

namespace th {

class frmThankYou : public QDialog {
    Q_OBJECT
public:
    explicit frmThankYou(QWidget* parent = nullptr);
};

} // namespace th
