#pragma once
// The splash window the program starts with.

#include <QDialog>

class QPushButton;

namespace th {

class frmSplash : public QDialog {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);
    QPushButton* cmdStart = nullptr;
    QPushButton* cmdQuit = nullptr;

protected:
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
};

} // namespace th
