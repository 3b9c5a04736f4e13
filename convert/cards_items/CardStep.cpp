// The card step: every MYOB card into Korvane with its addresses, notes and
// currency, under a code the invoice and item steps find it by.

#include "app/App.h"
#include "bridge/MapLoaders.h"
#include "convert/RelatedFields.h"
#include "convert/StepTables.h"
#include "convert/cards_items/CardFile.h"
#include "reader/MYOBTable.h"

namespace kv {

void App::ProcessCardFile() {
    // Emptied first: a run that converts no card leaves no code of an earlier run.
    CardIDX = TextDict();
    SupplierIDX = TextDict();
    auto cards = TableOrLog(*this, "cards", "no card is converted");
    if (!cards)
        return;
    RelatedFields addresses(*this,
                            TableOrLog(*this, "addr", "the cards are converted without addresses"),
                            "addr", cards_items::AddressFields(), "address");
    RelatedFields notes(*this, TableOrLog(*this, "alpha", "the cards are converted without notes"),
                        "alpha", cards_items::NotesFields(), "notes");
    const cards_items::CardFields fields(*cards);

    // The header holds the MYOB file's field names: the writer writes it.
    auto file = makeFile(cards_items::kCardFileName, "");
    if (!file)
        return;
    cards_items::CardIndexes made =
        cards_items::WriteCards(*this, *cards, fields, addresses, notes, CurrencyIDX, *file);
    file->Close();
    CardIDX = std::move(made.CardIDX);
    SupplierIDX = std::move(made.SupplierIDX);
    KorvaneImport(*file, cardXfer());
    deleteFile(*file);
}

} // namespace kv
