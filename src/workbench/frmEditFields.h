#pragma once
// "Edit Collector Fields": the account's contact and e-mail ("Edit
// Contact/EMail") or its address ("Edit Address"), filled by the workbench.
// "&Update" answers the boxes shown, in their order; "&Cancel" answers
// "Cancel".

#include "core/AccountFields.h"

#include <QDialog>

#include <optional>

#include <array>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace th {

class frmEditFields : public QDialog {
    Q_OBJECT
public:
    explicit frmEditFields(QWidget* parent = nullptr);
    // The boxes shown, each with its field.
    using Result = std::vector<std::pair<Field, QString>>;
    // "&Update": the boxes shown with their fields; empty after "&Cancel".
    const std::optional<Result>& result() const { return m_result; }
    // The boxes shown, in their order, open or closed to changes (a field
    // the role may not change).
    void allowChanges(const std::vector<bool>& open);

    // Two boxes under "Contact" and "Email"; the other three are hidden.
    void showContact(const QString& contact, const QString& email);
    // Five boxes under "Address1", "Address2", "City", "State", "Zip".
    void showAddress(const QString& address1, const QString& address2, const QString& city,
                     const QString& state, const QString& zip);

    std::array<QLineEdit*, 5> txtFields{};
    std::array<QLabel*, 5> lblFields{};
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void reject() override;

private:
    // The boxes of the fields under their labels; the others are hidden.
    void showFields(const QStringList& labels, const std::vector<Field>& fields,
                    const QStringList& values);

    std::optional<Result> m_result;
    std::vector<Field> m_fields; // of the boxes shown
};

} // namespace th
