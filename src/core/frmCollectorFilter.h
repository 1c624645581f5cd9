#pragma once
// "Filter": the choice of one collector. The first entry is "Select One";
// the button names what the choice is for ("Use Filter" for the account
// list, "Show Report" for a collector report).

#include "core/DialogResult.h"

#include <QDialog>

class QComboBox;
class QPushButton;

namespace th {

class frmCollectorFilter : public QDialog {
    Q_OBJECT
public:
    explicit frmCollectorFilter(const QStringList& collectors, QWidget* parent = nullptr);
    // "collector" and the entry chosen, once the window was accepted.
    const DialogResult& answer() const { return m_result; }

    // The button's caption; "Use Filter" until set.
    void setButtonCaption(const QString& caption);

    QComboBox* cboSelectOne = nullptr;
    QPushButton* cmdFilter = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void cmdFilter_Click();
    DialogResult m_result;
};

} // namespace th
