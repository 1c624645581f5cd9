/*
 * Holds the one table of account fields, built on first use as a function-local static and shared
 * by every caller; fieldSpec and columnOf look a field up by using its enum value as the array
 * index.
 */
#include "core/AccountFields.h"

namespace th {

const std::array<FieldSpec, FieldCount>& accountFields() {
    // longest inputs as the columns hold them
    static const std::array<FieldSpec, FieldCount> fields{{
        {Field::Account, "Account", "Account:", "Supervisor", 0},
        {Field::Company, "Company", "Company:", "Supervisor", 0},
        {Field::Address1, "ADDRESS1", "Street", "COLLECTOR,SUPERVISOR", 0},
        {Field::Address2, "ADDRESS2", "Street 2", "COLLECTOR,SUPERVISOR", 0},
        {Field::City, "CITY", "City", "COLLECTOR,SUPERVISOR", 0},
        {Field::State, "STATE", "State", "COLLECTOR,SUPERVISOR", 2},
        {Field::Zip, "ZIP", "Zip", "COLLECTOR,SUPERVISOR", 10},
        {Field::Portfolio, "COM", "Portfolio:", "SUPERVISOR", 0},
        {Field::Email, "Email", "Email", "COLLECTOR,SUPERVISOR", 35},
        {Field::Contact, "Contact", "Contact", "SUPERVISOR", 30},
        {Field::Collector, "Collector", "Collector", "SUPERVISOR", 3},
        {Field::Start, "Start", "Start", "SUPERVISOR", 0},
        {Field::Phone, "Phone", "Phone", "Supervisor", 0},
        {Field::Fax, "Fax", " Fax", "Supervisor", 0},
        {Field::Status, "Status", "Status", "COLLECTOR,SUPERVISOR", 5},
        {Field::Balance, "Balance", "Balance", "SUPERVISOR", 0},
        {Field::LastWorked, "LastWorked", "", "COLLECTOR,SUPERVISOR", 0},
    }};
    // Entries must stay in the order of the Field enum, because fieldSpec indexes by index(f) and
    // never checks the entry's field member.
    return fields;
}

const FieldSpec& fieldSpec(Field f) {
    return accountFields()[index(f)];
}

QString columnOf(Field f) {
    // The column names in the table are plain ASCII, so Latin-1 decoding gives them unchanged.
    return QString::fromLatin1(fieldSpec(f).column);
}

} // namespace th
