// The sample company's cards: every kind of card, names whose prefixes
// collide, Latin-1 letters and line breaks, both addresses with multi-line
// streets, notes, foreign currencies and references to records the file lacks.
#include "SampleCompany.h"

namespace sample {
namespace {

using kv::test::Company;

// Card types of the cards table.
constexpr std::int64_t kCustomer = 15, kSupplier = 16, kBoth = 14, kEmployee = 17, kPersonal = 18;
// Currency record IDs of the ledger tables; 9 is none of them.
constexpr std::int64_t kNone = 0, kNoSuchCurrency = 9;
// An addr record ID the file does not hold.
constexpr std::int64_t kNoSuchAddress = 99;
// alpha record IDs of the notes.
constexpr std::int64_t kTermsNote = 21, kDeliveryNote = 22, kEmailNote = 23;

void AddCards(Company& company) {
    company.cards = {
        {.id = 1,
         .name = "A.B. Smith & Co",
         .type = kCustomer,
         .firstAddress = 1,
         .secondAddress = 2,
         .notes = kTermsNote,
         .currency = kAud,
         .identification = "C-0001"},
        {.id = 2,
         .name = "Absolute Audio",
         .type = kSupplier,
         .firstAddress = 3,
         .currency = kUsd,
         .identification = "S-0001"},
        {.id = 3,
         .name = "@home Furnishings",
         .type = kBoth,
         .firstAddress = 4,
         .secondAddress = 5,
         .notes = kDeliveryNote,
         .currency = kNzd},
        {.id = 4, .name = "Li", .type = kEmployee, .firstAddress = 6},
        {.id = 5, .name = "AB", .currency = kAud},
        {.id = 6, .name = "AB0 Holdings", .type = kSupplier, .currency = kAud},
        {.id = 7, .name = "Smith Ltd", .currency = kAud},
        {.id = 8, .name = "smith & sons", .type = kSupplier, .currency = kAud},
        {.id = 9, .name = "J. R. Hartley", .type = kPersonal},
        {.id = 10, .name = "\xC3\x89lodie C\xC3\xB4t\xC3\xA9 Design", .currency = kEur},
        {.id = 11, .name = "\xC3\x85ngstr\xC3\xB6m Labs", .type = kSupplier, .currency = kEur},
        {.id = 12, .name = ". . ."},
        {.id = 13, .name = ""},
        {.id = 14, .name = "K\rT Couriers", .type = kSupplier, .currency = kAud},
        {.id = 15, .name = "Overseas Client", .currency = kNoSuchCurrency},
        {.id = 16, .name = "Moved Away Pty Ltd", .firstAddress = kNoSuchAddress},
        {.id = 17,
         .name = "Harbour View Caf\xC3\xA9",
         .type = kBoth,
         .firstAddress = 7,
         .notes = kEmailNote,
         .currency = kNone},
        // Payees of bank items.
        {.id = 18, .name = "Harbour Stationers", .type = kSupplier, .currency = kAud},
        {.id = 19, .name = "Bayside Property Management", .type = kSupplier, .currency = kAud},
        {.id = 20, .name = "Northwind Holdings Pty Ltd", .currency = kAud},
    };
}

void AddAddresses(Company& company) {
    company.addresses = {
        {.id = 1,
         .card = 1,
         .street = "Level 4\r\n22 Queen St\r\nRear entrance",
         .city = "Melbourne",
         .state = "VIC",
         .postcode = "3000",
         .country = "Australia",
         .phone1 = "03 9000 0001",
         .phone2 = "03 9000 0002",
         .phone3 = "0400 000 003",
         .fax = "03 9000 0009",
         .email = "accounts@absmith.example.com",
         .www = "www.absmith.example.com",
         .contact = "Ann Smith",
         .salutation = "Ann"},
        {.id = 2,
         .card = 1,
         .location = 2,
         .street = "PO Box 77",
         .city = "Melbourne",
         .state = "VIC",
         .postcode = "3001",
         .country = "Australia"},
        {.id = 3,
         .card = 2,
         .street = "1 High St\r\nSuite 2",
         .city = "Perth",
         .state = "WA",
         .postcode = "6000",
         .country = "Australia",
         .email = "sales@absolute.example.com"},
        {.id = 4,
         .card = 3,
         .street = "Unit 3\r\n5 Beach Rd",
         .city = "Auckland",
         .postcode = "1010",
         .country = "New Zealand",
         .phone1 = "+64 9 000 0003",
         .contact = "Rewi Parata"},
        // A carriage return alone inside a line stays in it until the row.
        {.id = 5,
         .card = 3,
         .location = 2,
         .street = "Private Bag 9\rWellington Mail Centre",
         .city = "Wellington",
         .postcode = "6140",
         .country = "New Zealand"},
        {.id = 6, .card = 4},
        // Four lines: the third takes the fourth, joined by a blank.
        {.id = 7,
         .card = 17,
         .street = "Level 4\r\n22 Queen St\r\nRear entrance\r\nDock 3",
         .city = "Auckland",
         .postcode = "1010",
         .country = "New Zealand",
         .email = "ap@harbourview.example.co.nz"},
    };
}

void AddNotes(Company& company) {
    company.alphaRecords.insert(
        company.alphaRecords.end(),
        {
            {.id = kTermsNote, .strings = {"Account on 30 days.\rCall Ann before delivery"}},
            {.id = kDeliveryNote,
             .strings = {"Gate code 1234\r\nLeave at reception\rNo Sunday deliveries"}},
            {.id = kEmailNote, .strings = {"Prefers email"}},
        });
}

} // namespace

void AddCardRecords(Company& company) {
    AddCards(company);
    AddAddresses(company);
    AddNotes(company);
}

} // namespace sample
