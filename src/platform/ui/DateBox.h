#pragma once
// The program's date box: a date picker with its calendar that takes a day
// typed as users type it ("4/1/2024", "04/01/2024", "4/1/24", "040124"). What
// is typed is collected as it stands and read as a whole
// (format::parseTypedDate) when the box is left, Enter is pressed or another
// key moves in it; a text that is no day leaves the day as it was. The arrow
// keys, the wheel and the calendar work as in any date picker.

#include <QDateEdit>

namespace th {

class DateBox : public QDateEdit {
    Q_OBJECT
public:
    // Shows the day (today when none is given) as "M/d/yyyy", the same under
    // every locale.
    explicit DateBox(const QString& objectName, const QDate& day = {}, QWidget* parent = nullptr);

    // What has been typed and not yet read; empty when nothing is.
    QString typed() const { return m_typed; }

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Ends the typing; the box shows its day.
    void takeTyped();
    void showTyped();
    void showDay(); // drops what was typed

    QString m_typed;
    QDate m_before; // the day when the typing began
};

} // namespace th
