/*
 * Builds the sample in two stages. SampleCompanyRecords fills a Company with the listed records,
 * and the dated adders share one calendar made from writtenOn. SampleCompany then turns those
 * records into a file spec and appends the generated cards, the field-type table and the audit
 * trail.
 */
#include "SampleCompany.h"

namespace sample {

kv::test::Company SampleCompanyRecords(const Options& options) {
    const SampleCalendar calendar(options.writtenOn);
    kv::test::Company company;
    AddLedgerRecords(company, calendar);
    AddCardRecords(company);
    AddBankItems(company, calendar);
    AddInvoiceRecords(company, calendar);
    AddOrderLines(company);
    AddItemRecords(company, options);
    return company;
}

myobw::FileSpec SampleCompany(const Options& options) {
    myobw::FileSpec spec = kv::test::CompanyFile(SampleCompanyRecords(options));
    AddGeneratedCards(spec, options.generatedCards);
    AddReaderCases(spec);
    AddAuditTrail(spec, options.auditRecords, SampleCalendar(options.writtenOn));
    return spec;
}

} // namespace sample
