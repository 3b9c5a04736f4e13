#include "SampleCompany.h"

namespace sample {

myobw::FileSpec SampleCompany(const Options& options) {
    kv::test::Company company;
    AddLedgerRecords(company);
    AddCardRecords(company);
    AddBankItems(company);
    AddInvoiceRecords(company);
    AddOrderLines(company);
    AddItemRecords(company, options);
    myobw::FileSpec spec = kv::test::CompanyFile(company);
    AddGeneratedCards(spec, options.generatedCards);
    AddReaderCases(spec);
    AddAuditTrail(spec, options.auditRecords);
    return spec;
}

} // namespace sample
