#pragma once
// The stand-in's start options:
//   --socket PATH            where to listen (default: the transport's path for "KRVN")
//   --version TEXT           the answer to "version" (default "8.0.1")
//   --locale TEXT            the locale answer (default "AU")
//   --tax-codes A,B          the tax codes of new documents (default "G,E")
//   --control-accounts A,B   the accounts of new documents (default "PL,SETUP,GSTPAID,GSTREC")
//   --request-log FILE       every request and reply, one line each
//   --fail-import MAP        refuse every import with this map (may repeat)
//   --idle-limit MS          close a connection that brings no request for this long
//                            (default 10000)
//   --date-format FORM       the document's short date form, as "dd/mm/yyyy", "mm/dd/yyyy"
//                            or "yyyy/mm/dd" with "/", "." or "-" (default: the system's);
//                            date cells must be in exactly this form
//   --busy-timeout MS        how long a request waits for a document that another program
//                            keeps locked before it fails (default 3000)

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "korvane_standin/Document.h"
#include "platform/DateText.h"
#include "platform/EventListener.h"

namespace kv::standin {

struct StandinSettings {
    std::string socketPath;
    std::string version = "8.0.1";
    std::string locale = "AU";
    DocumentSeed seed{{"G", "E"}, {"PL", "SETUP", "GSTPAID", "GSTREC"}};
    std::string requestLog;
    std::vector<std::string> failingMaps;
    std::chrono::milliseconds idleLimit = ListenerLimits{}.idle;
    std::optional<DateLocale> dateLocale; // nothing: the system's
    BusyTimeout busyTimeout{3000};
};

// Nothing, with problem set, when the arguments are not understood.
std::optional<StandinSettings> ParseSettings(const std::vector<std::string>& arguments,
                                             std::string& problem);

} // namespace kv::standin
