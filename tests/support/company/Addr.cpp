#include "tests/support/company/Company.h"

namespace kv::test {

using myobw::Field;
using myobw::Record;

Record AddressRecord(const Address& address) {
    return Record{address.id,         address.card,       address.location, std::int64_t{0},
                  myobw::Bytes{0, 0}, address.street,     address.city,     address.state,
                  address.postcode,   address.country,    address.phone1,   address.phone2,
                  address.phone3,     address.fax,        address.email,    address.www,
                  address.contact,    address.salutation, std::int64_t{0}};
}

myobw::Table AddrTable(const Company& company) {
    myobw::Table table;
    table.name = "addr";
    // Fields 5 to 17 are the address a card row carries; the reader splits
    // String1, the street, into three lines.
    table.fields = {Field::Id("Record_ID"), Field::Ref("Card_Record_ID"), Field::UInt16("Location"),
                    Field::UInt16("Address_Type"), Field::Flags("Address_Flags", 2),
                    Field::Text("String1"), Field::Text("City"), Field::Text("State"),
                    Field::Text("Postcode"), Field::Text("Country"), Field::Text("Phone1"),
                    Field::Text("Phone2"), Field::Text("Phone3"), Field::Text("Fax"),
                    Field::Text("Email"), Field::Text("WWW"), Field::Text("Contact_Name"),
                    Field::Text("Salutation"),
                    // The reader never decodes a table's last field: no step reads this one.
                    Field::Date("Last_Modified")};
    for (const Address& address : company.addresses)
        table.records.push_back(AddressRecord(address));
    return table;
}

} // namespace kv::test
