#pragma once
// "Edit Phone/Fax": the account's phone and fax in masked boxes.

#include "core/Exchange.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace th {

class frmEditPhone : public QDialog {
    Q_OBJECT
public:
    // The mask of both boxes; "_" marks a place not typed yet.
    static const QString& mask();

    frmEditPhone(Exchange& exchange, const QString& phone, const QString& fax,
                 QWidget* parent = nullptr);

    // What a box gives: empty while it shows its empty mask, otherwise the
    // box's text with its punctuation, e.g. "(312) 555-0147". A number
    // stored in another form is shown without the mask and given as it
    // stands, so an untouched box gives back what was stored.
    static QString valueOf(const QLineEdit* box);
    QString phone() const { return valueOf(mskPhone); }
    QString fax() const { return valueOf(mskFax); }

    QLineEdit* mskPhone = nullptr;
    QLineEdit* mskFax = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void reject() override;

private:
    Exchange& m_x;
};

} // namespace th
