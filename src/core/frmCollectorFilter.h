#pragma once
// "Filter": the choice of one collector. The first entry is "Select One";
// the button names what the choice is for ("Use Filter" for the account
// list, "Show Report" for a collector report).

#include <QDialog>

#include <optional>

class QComboBox;
class QPushButton;

namespace th {

class frmCollectorFilter : public QDialog {
    Q_OBJECT
public:
    struct Result {
        QString collector; // the entry shown when the button was pressed
    };

    explicit frmCollectorFilter(const QStringList& collectors, QWidget* parent = nullptr);
    // The choice, once the button was pressed; empty when the window was
    // left otherwise (Escape, the close box).
    std::optional<Result> result() const { return m_result; }

    // The button's caption; "Use Filter" until set.
    void setButtonCaption(const QString& caption);

    QComboBox* cboSelectOne = nullptr;
    QPushButton* cmdFilter = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void cmdFilter_Click();
    std::optional<Result> m_result;
};

} // namespace th
