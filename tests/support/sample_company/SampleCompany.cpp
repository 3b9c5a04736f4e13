#include "SampleCompany.h"

namespace sample {

kv::test::Company SampleCompanyRecords(const Options& options) {
    kv::test::Company company;
    AddLedgerRecords(company);
    AddCardRecords(company);
    AddBankItems(company);
    AddInvoiceRecords(company);
    AddOrderLines(company);
    AddItemRecords(company, options);
    return company;
}

myobw::FileSpec SampleCompany(const Options& options) {
    myobw::FileSpec spec = kv::test::CompanyFile(SampleCompanyRecords(options));
    AddGeneratedCards(spec, options.generatedCards);
    AddReaderCases(spec);
    AddAuditTrail(spec, options.auditRecords);
    return spec;
}

} // namespace sample
