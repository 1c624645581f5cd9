#pragma once
// The account fields of the workbench: the column each shows, its label, the
// roles that may change it (its Tag) and its longest input. The workbench,
// the account edit window and the new-account window name fields by this
// table; nothing else numbers them.

#include <QString>

#include <array>

namespace th {

enum class Field : int {
    Account,    // txtFields(0)
    Company,    // txtFields(1)
    Address1,   // txtFields(2)
    Address2,   // txtFields(3)
    City,       // txtFields(4)
    State,      // txtFields(5)
    Zip,        // txtFields(6)
    Portfolio,  // txtFields(7), COM
    Email,      // txtFields(8)
    Contact,    // txtFields(9)
    Collector,  // txtFields(10)
    Start,      // txtFields(11)
    Phone,      // txtFields(12)
    Fax,        // txtFields(13)
    Status,     // txtFields(14)
    Balance,    // txtFields(15)
    LastWorked, // txtFields(16), not shown
};
inline constexpr int FieldCount = 17;

// The index of the field in the workbench's txtFields array.
constexpr int index(Field f) {
    return int(f);
}

struct FieldSpec {
    Field field;
    const char* column; // of the account list
    const char* label;  // as the workbench labels it
    const char* tag;    // the roles that may change it
    int maxLength;      // longest input; 0 for any
};

// The seventeen fields in the order of their indexes.
const std::array<FieldSpec, FieldCount>& accountFields();
const FieldSpec& fieldSpec(Field f);
QString columnOf(Field f);

} // namespace th
