#pragma once
// "Filter": the choice of one collector. The first entry is "Select One";
// the button names what the choice is for ("Use Filter" for the account
// list, "Show Report" for a collector report).

#include "core/Exchange.h"

#include <QDialog>

class QComboBox;
class QPushButton;

namespace th {

class frmCollectorFilter : public QDialog {
    Q_OBJECT
public:
    frmCollectorFilter(Exchange& exchange, const QStringList& collectors,
                       QWidget* parent = nullptr);

    // The button's caption; "Use Filter" until set.
    void setButtonCaption(const QString& caption);

    QComboBox* cboSelectOne = nullptr;
    QPushButton* cmdFilter = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void cmdFilter_Click();
    Exchange& m_x;
};

} // namespace th
