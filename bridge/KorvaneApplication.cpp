/*
 * Builds Korvane requests and sends them through a shared transport, keeping the last failure in
 * Error and ErrorString. Each operation clears the error and builds its request from an event code
 * with one-item parameters. It resolves file paths before sending and goes through Send, which
 * turns a transport's own failure message into an empty answer. mySendAE records a send failure as
 * kEventSendFailed, and otherwise records Korvane's number and reason. Lookup screens the texts
 * going in, and ToUtf8 re-encodes the answer coming out.
 */
#include "bridge/KorvaneApplication.h"

#include <fstream>
#include <system_error>

#include "bridge/FileRefs.h"
#include "platform/KorvaneRequests.h"
#include "platform/Text.h"

namespace kv {

using namespace korvane;

namespace {

// The failure of a request that the transport reports with a message of its own
// (a reply that never came, a reply it could not read).
struct AutomationError {
    std::int64_t number;
    std::string message;
};

// Every request is addressed to Korvane's signature and starts with no parameters.
EventRequest MakeRequest(EventCode code) {
    return EventRequest{code.eventClass, code.eventID, kKorvaneSignature, {}};
}

// Every parameter travels as a list holding exactly one item.
void AddParam(EventRequest& request, const char* keyword, EventItem item) {
    request.params.push_back(EventParam{keyword, {std::move(item)}});
}

// Checks only the byte pattern: a lead byte gives the length, and every byte after it must match
// 10xxxxxx. C3 A9 passes as one 2-byte sequence, while a lone C3 at the end fails.
bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // 0xxxxxxx gives 1, 110xxxxx gives 2, 1110xxxx gives 3 and 11110xxx gives 4. A bare
        // continuation byte, or F8 and above, gives 0 and fails.
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xE  ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 0;
        // A sequence running past the end of the text fails too.
        if (length == 0 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2)
                return false;
        i += length;
    }
    return true;
}

// Korvane answers UTF-8; bytes that are not are taken as ISO 8859-1.
std::string ToUtf8(std::string text) {
    return IsValidUtf8(text) ? text : Latin1ToUtf8(text);
}

} // namespace

// messages_ is a reference, so the MessageBoxes must outlive this object. The transport is shared.
KorvaneApplication::KorvaneApplication(std::shared_ptr<RequestTransport> transport,
                                       MessageBoxes& messages)
    : transport_(std::move(transport)), messages_(messages) {}

// A failed send is recorded and gives an empty answer without throwing. A transport message throws
// AutomationError for Send to catch. Otherwise Korvane's error number and reason, possibly 0 and
// empty, are recorded and its answer is returned.
std::string KorvaneApplication::mySendAE(const EventRequest& request, ReplyWait wait) {
    const EventReply reply = transport_->Send(request, wait);
    // Checked before errorText, so a failed send never throws, whatever text it carries.
    if (reply.error == kEventSendFailed) {
        Error = kEventSendFailed;
        ErrorString = "AppleEvent send failed";
        return {};
    }
    if (!reply.errorText.empty())
        throw AutomationError{reply.error, reply.errorText};
    Error = reply.error;
    // Korvane's reason, so that the run log says why beside the number.
    ErrorString = reply.reason;
    return reply.directObject;
}

void KorvaneApplication::ClearError() {
    Error = 0;
    ErrorString.clear();
}

// With recordErrors false, a transport failure leaves Error and ErrorString as they were, so the
// caller gets an empty answer and no recorded error.
std::string KorvaneApplication::Send(const EventRequest& request, ReplyWait wait,
                                     bool recordErrors) {
    try {
        return mySendAE(request, wait);
    } catch (const AutomationError& error) {
        if (recordErrors) {
            Error = error.number;
            ErrorString = error.message;
        }
        return {};
    }
}

// Needs an absolute path whose folder exists. Otherwise it records kOutputPathUnresolved and
// leaves item untouched.
bool KorvaneApplication::FileItem(const std::string& path, EventItem& item) {
    const auto file = ResolveNativePath(path);
    if (!file) {
        Error = kOutputPathUnresolved;
        ErrorString = "Bad filename or path";
        return false;
    }
    item = EventItem::File(file->string());
    return true;
}

bool KorvaneApplication::CheckOutputFile(const std::string& outputPath, EventItem& item) {
    if (!FileItem(outputPath, item))
        return false;
    std::error_code error;
    // An existing file is left alone, and a missing one is created empty by opening an ofstream.
    // If that fails, kOutputFileNotCreated is recorded.
    if (!std::filesystem::exists(item.text, error) && !std::ofstream(item.text)) {
        Error = kOutputFileNotCreated;
        ErrorString = "ERROR: Couldn't create " + outputPath;
        return false;
    }
    return true;
}

std::string KorvaneApplication::Evaluate(const std::string& expression, bool recordErrors) {
    ClearError();
    EventRequest request = MakeRequest(kEvaluate);
    AddParam(request, kDirectObject, EventItem::Text(expression));
    // Evaluate alone lets the caller choose whether transport failures are recorded, and it waits
    // a limited time.
    return Send(request, ReplyWait::Limited, recordErrors);
}

std::string KorvaneApplication::ImportText(const std::string& data, const std::string& mapName) {
    ClearError();
    EventRequest request = MakeRequest(kImport);
    AddParam(request, kDirectObject, EventItem::Text(data));
    AddParam(request, kMapName, EventItem::Text(mapName));
    // Imports wait without a limit, and a transport failure is always recorded.
    return Send(request, ReplyWait::Unlimited);
}

std::string KorvaneApplication::ImportFile(const std::string& filePath,
                                           const std::string& mapName) {
    ClearError();
    EventRequest request = MakeRequest(kImport);
    EventItem file;
    // An unresolved path returns empty before anything is sent, with kOutputPathUnresolved
    // recorded.
    if (!FileItem(filePath, file))
        return {};
    AddParam(request, kDirectObject, file);
    AddParam(request, kMapName, EventItem::Text(mapName));
    return Send(request, ReplyWait::Unlimited);
}

std::string KorvaneApplication::Export(const std::string& first, const std::string& second,
                                       const std::string& outputPath) {
    ClearError();
    EventRequest request = MakeRequest(kExport);
    AddParam(request, kDirectObject, EventItem::Text(first));
    AddParam(request, kExportSource, EventItem::Text(second));
    // With an empty output path the request goes without a file parameter. An output file that
    // cannot be resolved or created stops the export unsent.
    if (!outputPath.empty()) {
        EventItem file;
        if (!CheckOutputFile(outputPath, file))
            return {};
        AddParam(request, kExportFile, file);
    }
    return Send(request, ReplyWait::Limited);
}

std::string KorvaneApplication::doReport(const std::string& first, const std::string& fromPeriod,
                                         const std::string& toPeriod, int mode,
                                         const std::string& outputPath, bool showDialog) {
    ClearError();
    EventRequest request = MakeRequest(kReport);
    AddParam(request, kDirectObject, EventItem::Text(first));
    AddParam(request, kReportFrom, EventItem::Text(fromPeriod));
    AddParam(request, kReportTo, EventItem::Text(toPeriod));
    // Mode 0 or below sends no destination. Mode 2 gives OPrv, 3 gives OFil, and 1 or any other
    // positive value gives OPrt.
    if (mode > 0)
        AddParam(request, kReportDestination,
                 EventItem::Text(mode == 2   ? "OPrv"
                                 : mode == 3 ? "OFil"
                                             : "OPrt"));
    if (!outputPath.empty()) {
        EventItem file;
        if (!CheckOutputFile(outputPath, file))
            return {};
        AddParam(request, kReportFile, file);
    }
    // The dialog flag is sent only when true; false leaves the parameter out.
    if (showDialog)
        AddParam(request, kReportDialog, EventItem::Boolean(true));
    return Send(request, ReplyWait::Limited);
}

// An unresolved path returns before sending with kOutputPathUnresolved recorded, and Korvane's
// answer is discarded.
void KorvaneApplication::Open(const std::string& path) {
    ClearError();
    EventRequest request = MakeRequest(kOpen);
    EventItem file;
    if (!FileItem(path, file))
        return;
    AddParam(request, kDirectObject, file);
    Send(request, ReplyWait::Limited);
}

void KorvaneApplication::Quit() {
    ClearError();
    Send(MakeRequest(kQuit), ReplyWait::Limited);
}

std::string KorvaneApplication::KVVersion() {
    ClearError();
    EventRequest request = MakeRequest(kVersion);
    // The selector parameter goes with no items, unlike AddParam's one-item lists.
    request.params.push_back(EventParam{kVersionSelector, {}});
    return Send(request, ReplyWait::Limited);
}

std::string KorvaneApplication::MakeNew(const std::string& path, const std::string& balanceDate,
                                        const std::string& currentPeriod) {
    ClearError();
    // A bad path is reported only through the returned text "Bad file", and Error stays 0.
    const auto file = ResolveNativePath(path);
    if (!file)
        return "Bad file";
    EventRequest request = MakeRequest(kMakeNew);
    AddParam(request, kNewDocument, EventItem::File(file->string()));
    AddParam(request, kBalanceDate, EventItem::Text(balanceDate));
    AddParam(request, kCurrentPeriod, EventItem::Text(currentPeriod));
    return Send(request, ReplyWait::Limited);
}

// Sends nothing and returns empty.
std::string KorvaneApplication::MakeKVFileWin(const std::string&, const Date&, const Date&) {
    return {};
}

std::string KorvaneApplication::Lookup(const std::string& a, const std::string& b) {
    // Both texts stand between backquotes: a backquote inside one would end it
    // early and let the data rewrite the expression.
    if (a.find('`') != std::string::npos || b.find('`') != std::string::npos) {
        Error = kLookupArgumentRefused;
        ErrorString = "Lookup refused: an argument holds a backquote";
        return {};
    }
    // Sent with recordErrors true, so a transport failure shows in Error. An answer that is not
    // valid UTF-8 is re-encoded from Latin-1.
    return ToUtf8(Evaluate("Lookup(`" + a + "`, `" + b + "`)", true));
}

} // namespace kv
