#pragma once
// The calculator window: a readout over the keys of a Calculator. The keys
// answer clicks and the keyboard alike (digits, ".", "+", "-", "*" or "x" for
// "X", "/", "=" or Enter, "%", Delete for "CE", "c" for "C"); Escape closes.

#include "utilities/Calculator.h"

#include <QDialog>
#include <QMap>

class QLineEdit;
class QPushButton;

namespace th {

class frmCalculator : public QDialog {
    Q_OBJECT
public:
    explicit frmCalculator(QWidget* parent = nullptr);
    QLineEdit* txtReadout = nullptr;
    // The key buttons by their caption ("7", "X", "CE").
    QPushButton* key(const QString& caption) const { return m_keys.value(caption); }
    // Presses a key as its button does: a failure is shown in a message.
    void Press(const QString& key);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    Calculator m_calc;
    QMap<QString, QPushButton*> m_keys;
};

} // namespace th
