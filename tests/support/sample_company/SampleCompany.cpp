#include "SampleCompany.h"

namespace sample {

myobw::FileSpec SampleCompany(const Options& options) {
    myobw::FileSpec spec;
    AddLedgerTables(spec);
    AddReaderCases(spec);
    AddAuditTrail(spec, options.auditRecords);
    return spec;
}

} // namespace sample
