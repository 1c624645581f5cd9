#pragma once
// "Set Run Mode": shows the operation and processor mode chosen; nothing is stored.

#include <QDialog>

class QLabel;
class QRadioButton;

namespace th {

class frmSetRunMode : public QDialog {
    Q_OBJECT
public:
    explicit frmSetRunMode(QWidget* parent = nullptr);
    // The operating-system text shown after the processor ("" unless set).
    void setOperatingSystem(const QString& os) { m_os = os; }
    QLabel* lblDisplay = nullptr;

private:
    void showProcessor(const QString& processor);
    QString m_os;
};

} // namespace th
