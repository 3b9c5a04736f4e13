/*
 * Writes the card import file: a header, then one row per card record. For each card, WriteCards
 * cleans the name and issues a code from it through CardCodes, sets the customer and supplier
 * marks from the type, and appends two address blocks and the notes through RelatedFields, then
 * the currency. The header is built from the same RelatedFields, so its columns line up with the
 * rows. It returns the card index (record ID to code) and the supplier index for the later steps.
 */
#include "convert/cards_items/CardFile.h"

#include "app/ImportFile.h"
#include "convert/StepTables.h"
#include "convert/cards_items/CardCodes.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "reader/MYOBTable.h"

namespace kv::cards_items {

namespace {

// The marks Korvane reads: "2" for a customer (or supplier), "0" otherwise.
const char* Mark(bool isOne) {
    return isOne ? "2" : "0";
}

// How the log names a card.
std::string CardName(const std::string& name, const std::string& recordID) {
    return "Card \"" + name + "\" (record " + recordID + ")";
}

std::vector<std::string> Header(const RelatedFields& addresses, const RelatedFields& notes) {
    std::vector<std::string> header = {"Code", "Name", "custType", "Supptype"};
    // Both address blocks use the same headings, in the same order as the two AppendCells calls in
    // WriteCards.
    for (int address = 0; address < 2; ++address)
        header.insert(header.end(), addresses.Headings().begin(), addresses.Headings().end());
    header.insert(header.end(), notes.Headings().begin(), notes.Headings().end());
    header.emplace_back("Currency");
    return header;
}

} // namespace

CardFields::CardFields(MYOBTable& cards)
    : name(cards.GetNamedFieldSet("Name")), firstAddress(cards.GetNamedFieldSet("First_Address")),
      secondAddress(cards.GetNamedFieldSet("Second_Address")),
      notes(cards.GetNamedFieldSet("Notes")), type(cards.GetNamedFieldSet("Type")),
      currency(cards.GetNamedFieldSet("Currency")) {}

const std::vector<ListedField>& AddressFields() {
    // Thirteen fields, with String1 taking 3 cells, make each address block 15 cells wide.
    static const std::vector<ListedField> fields = {
        {5, "String1", 3}, {6, "City"},          {7, "State"},      {8, "Postcode"}, {9, "Country"},
        {10, "Phone1"},    {11, "Phone2"},       {12, "Phone3"},    {13, "Fax"},     {14, "Email"},
        {15, "WWW"},       {16, "Contact_Name"}, {17, "Salutation"}};
    return fields;
}

const std::vector<ListedField>& NotesFields() {
    static const std::vector<ListedField> fields = {{5, "String1"}};
    return fields;
}

CardIndexes WriteCards(RunLog& log, MYOBTable& cards, const CardFields& fields,
                       RelatedFields& addresses, RelatedFields& notes, const TextDict& currencyIDX,
                       ImportFile& file) {
    file.WriteRow(Header(addresses, notes));
    // With no record list, nothing is reserved and the indexes grow as cards come.
    CardCodes codes(cards.RecordList ? cards.RecordList->Count() : 0);
    TextDict supplierIDX;
    auto currencyCell = [&](const std::string& name, const std::string& recordID) {
        const std::string& reference = fields.currency->FieldValue();
        // "0", or the empty text of a file without the field: no currency, and
        // nothing to say about it.
        if (IsEmptyReference(reference))
            return std::string();
        if (const std::string* entry = currencyIDX.Find(reference))
            return entry->substr(0, entry->find('@'));
        log.Log(CardName(name, recordID) + " refers to the currency record \"" + reference +
                "\", which the MYOB file does not hold: converted without a currency");
        return std::string();
    };

    std::vector<std::string> row;
    while (cards.ReadRecord(true, -1)) {
        const std::string recordID = RecordIdText(cards);
        // The code is made from the name as the row carries it, so the code
        // the later steps look up is the one Korvane holds.
        std::string name = fields.name->FieldValue();
        // Line breaks in the name become commas before the code is issued, so the code and the
        // Name cell come from the same text.
        ReplaceCharacter(name, '\r', ',');
        name = ImportCell(std::move(name));
        const CardCodes::Issued issued = codes.Issue(recordID, name);
        if (issued.beyondThreeDigits)
            log.Log(CardName(name, recordID) + " has the code " + issued.code +
                    ": over 1,000 cards share its first three characters");

        const std::string& type = fields.type->FieldValue();
        // Type "14" sets both marks, "15" only customer and "16" only supplier; any other type
        // gets "0" for both.
        const bool customer = type == "15" || type == "14";
        const bool supplier = type == "16" || type == "14";
        // Only suppliers go into supplierIDX; customers are found through the card index alone.
        if (supplier)
            supplierIDX.Set(recordID, issued.code);

        row = {issued.code, name, Mark(customer), Mark(supplier)};
        // An address ID of 0 still adds a full block of empty cells, so every row keeps its
        // columns.
        addresses.AppendCells(IntegerValue(fields.firstAddress->FieldValue()), row);
        addresses.AppendCells(IntegerValue(fields.secondAddress->FieldValue()), row);
        const std::size_t notesStart = row.size();
        notes.AppendCells(IntegerValue(fields.notes->FieldValue()), row);
        // Line breaks in the notes become ';', which runs before the general pass below that turns
        // line breaks in every other cell into ','.
        for (std::size_t cell = notesStart; cell < row.size(); ++cell)
            ReplaceCharacter(row[cell], '\r', ';');
        row.push_back(currencyCell(name, recordID));
        row.emplace_back(); // every cell, the last one too, is followed by a tab
        for (std::string& cell : row)
            ReplaceCharacter(cell, '\r', ',');
        file.WriteRow(row);
    }
    // TakeIndex moves the card index out, so codes must not be used after this point.
    return {codes.TakeIndex(), std::move(supplierIDX)};
}

} // namespace kv::cards_items
