#pragma once
// The requests Korvane answers, shared by the program (bridge, script runner)
// and Korvane's stand-in: event class and ID of each request, the parameter
// keywords, and Korvane's own error numbers. Every request is addressed to the
// signature kKorvaneSignature; every parameter is a list of one item.

#include <cstdint>

namespace kv::korvane {

inline constexpr const char* kKorvaneSignature = "KRVN";

struct EventCode {
    const char* eventClass;
    const char* eventID;
};

// "----": the expression text. Answers the value as text.
inline constexpr EventCode kEvaluate{"KRVN", "Eval"};
// "----": the data (a text item) or the import file (a file item); "UMAP": the map name.
inline constexpr EventCode kImport{"KRVN", "IMPO"};
// "----": what to export; "USRC": the source; "INFL" (optional): an output file.
inline constexpr EventCode kExport{"KRVN", "EXPO"};
// "----", "FPer", "TPer", optional "ODst", "FNam", "SDlg". Not handled by the stand-in.
inline constexpr EventCode kReport{"KRVN", "DRep"};
// "----": the document file to open.
inline constexpr EventCode kOpen{"aevt", "odoc"};
// No parameters. Korvane answers, then quits.
inline constexpr EventCode kQuit{"aevt", "quit"};
// "dteg": an empty list. Answers the version text.
inline constexpr EventCode kVersion{"core", "getd"};
// Make a new document and keep it open: "docu": the document file; "BALD": the
// balance date text; "CPER": the current period's date text. A document already
// at that path is replaced. The make-file script sends this request with its
// three parameters in this order.
inline constexpr EventCode kMakeNew{"aevt", "crel"};
// No parameters. Answers the locale text (its first character names it). The
// locale script sends this request.
inline constexpr EventCode kGetLocale{"KRVN", "Locl"};

inline constexpr const char* kDirectObject = "----";
inline constexpr const char* kMapName = "UMAP";
inline constexpr const char* kExportSource = "USRC";
inline constexpr const char* kExportFile = "INFL";
inline constexpr const char* kReportFrom = "FPer";
inline constexpr const char* kReportTo = "TPer";
inline constexpr const char* kReportDestination = "ODst";
inline constexpr const char* kReportFile = "FNam";
inline constexpr const char* kReportDialog = "SDlg";
inline constexpr const char* kVersionSelector = "dteg";
inline constexpr const char* kNewDocument = "docu";
inline constexpr const char* kBalanceDate = "BALD";
inline constexpr const char* kCurrentPeriod = "CPER";

// Korvane's error numbers, the reply's "errn". A reply from Korvane carries the
// number only; its error text stays empty (texts come from the transport).
inline constexpr std::int64_t kErrNotHandled = -1708; // an event Korvane does not handle
inline constexpr std::int64_t kErrBadParameters =
    1001; // a parameter missing or of the wrong kind, a damaged frame
inline constexpr std::int64_t kErrNoDocument = 1002; // the request needs an open document
inline constexpr std::int64_t kErrBadExpression =
    1003; // an expression or export Korvane does not know
inline constexpr std::int64_t kErrFileNotFound =
    1004; // an import file or document that is not there, an export file that cannot be written
inline constexpr std::int64_t kErrBadMap = 1005; // an import map that is missing or cannot be read
inline constexpr std::int64_t kErrImportRejected =
    1006; // rows break the document's rules; see the import error log
inline constexpr std::int64_t kErrCannotMakeDocument =
    1007; // the document cannot be made or opened there
inline constexpr std::int64_t kErrDocumentFailed =
    1008; // the document could not be read or written: another program keeps it locked, its
          // disk is full, it is read-only, or it was deleted, replaced or changed from outside
inline constexpr std::int64_t kErrOutOfMemory =
    1009; // the request needed more memory than there is
inline constexpr std::int64_t kErrFileTooLarge =
    1010; // an import file larger than Korvane reads (see the import error log)
inline constexpr std::int64_t kErrReplyTooLong =
    1011; // the answer is longer than a reply frame carries

// Beside the open document: the custom plug-ins folder and, inside it, where
// map files and the import error log live.
inline constexpr const char* kCustomPluginsFolder = "Korvane Custom Plug-Ins";
inline constexpr const char* kImportMapsFolder = "Import Maps";
inline constexpr const char* kScriptsFolder = "Scripts";
inline constexpr const char* kImportErrorLog = "Scripted Import Error Log.txt";

} // namespace kv::korvane
