#pragma once
// "Edit Phone/Fax": the account's phone and fax in masked boxes.

#include <QDialog>

#include <optional>

class QLineEdit;
class QPushButton;

namespace th {

class frmEditPhone : public QDialog {
    Q_OBJECT
public:
    // The mask of both boxes; "_" marks a place not typed yet.
    static const QString& mask();

    frmEditPhone(const QString& phone, const QString& fax, QWidget* parent = nullptr);

    // What a box gives: empty while it shows its empty mask, otherwise the
    // box's text with its punctuation, e.g. "(312) 555-0147". A number
    // stored in another form is shown without the mask and given as it
    // stands, so an untouched box gives back what was stored.
    static QString valueOf(const QLineEdit* box);
    // A masked box with some digits typed and blanks left.
    static bool isPartial(const QLineEdit* box);
    // "&Update": refused (with a message) while a box it would write holds
    // a part of a number; otherwise answers the two values.
    void cmdUpdate_Click();
    struct Result {
        QString phone;
        QString fax;
    };
    // "&Update": the phone and the fax; empty after "&Cancel".
    const std::optional<Result>& result() const { return m_result; }
    // Whether each box is open to changes (a field the role may not change).
    void allowChanges(bool phone, bool fax);

    QLineEdit* mskPhone = nullptr;
    QLineEdit* mskFax = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void reject() override;

private:
    std::optional<Result> m_result;
};

} // namespace th
