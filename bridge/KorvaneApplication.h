#pragma once
// The program's one channel to the running Korvane application: every request
// goes out as one event to the signature "KRVN" and comes back as the reply's
// direct-object text, with Korvane's error number kept in Error. The object also
// looks after the open Korvane file's custom plug-ins folder: it makes the folder,
// writes import maps into it and reads Korvane's import error log there.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/AppleEvent.h"
#include "platform/Date.h"
#include "platform/Services.h"

namespace kv {

// Error numbers of failures the bridge finds itself, before anything is sent.
constexpr std::int64_t kOutputFileNotCreated = -9998;
constexpr std::int64_t kOutputPathUnresolved = -9997;
constexpr std::int64_t kLookupArgumentRefused = -9996;

class KorvaneApplication {
  public:
    // messages shows the bridge's alerts (an import map or plug-ins folder it
    // cannot make); both must outlive the object.
    KorvaneApplication(std::shared_ptr<RequestTransport> transport, MessageBoxes& messages);

    // --- requests: each clears Error and ErrorString first ----------------------
    // recordErrors false: a caught automation error leaves Error 0 and
    // ErrorString empty (the answer is empty either way).
    std::string Evaluate(const std::string& expression, bool recordErrors);
    std::string ImportText(const std::string& data, const std::string& mapName);
    // filePath: absolute native path of the import file (Error -9997 and nothing
    // sent when it cannot be resolved; so for Open).
    std::string ImportFile(const std::string& filePath, const std::string& mapName);
    // outputPath empty: no output file is named in the request.
    std::string Export(const std::string& first, const std::string& second,
                       const std::string& outputPath);
    // mode > 0 asks for a destination: 2 preview, 3 file, any other printer.
    std::string doReport(const std::string& first, const std::string& fromPeriod,
                         const std::string& toPeriod, int mode, const std::string& outputPath,
                         bool showDialog);
    void Open(const std::string& path);
    void Quit();
    std::string KVVersion();
    // "Bad file" (Error 0, nothing sent) when the path cannot be resolved.
    std::string MakeNew(const std::string& path, const std::string& balanceDate,
                        const std::string& currentPeriod);
    // Sends nothing and answers the empty text.
    std::string MakeKVFileWin(const std::string& name, const Date& first, const Date& second);

    // --- built on requests --------------------------------------------------------
    // The value of field b of record a, as UTF-8 text. An argument holding a
    // backquote could change the expression: it is refused, nothing is sent.
    std::string Lookup(const std::string& a, const std::string& b);
    // The first lines of Korvane's import error log, each after a line end;
    // the log is deleted once read.
    std::string getErrorLog(int lines);
    // Writes mapText as fileName into folderPath (Korvane path form), or into the
    // custom plug-ins "Import Maps" folder when folderPath is empty.
    bool makeImportMap(const std::string& mapText, const std::string& fileName,
                       const std::string& folderPath);
    // Korvane's custom plug-ins path of the open file, making the folder beside the
    // file when Korvane reports none; empty when there still is none.
    std::string makeCustomPlugins();

    // The channel the bridge's requests travel on (the script runners use it too).
    RequestTransport& Transport() { return *transport_; }

    std::int64_t Error = 0;
    std::string ErrorString;
    std::string PlugInVersion = "1.2, 13 Feb 2008";

  private:
    std::string mySendAE(const EventRequest& request, ReplyWait wait);
    void ClearError();
    // Sends through mySendAE; a caught automation error answers the empty text
    // and is kept in Error and ErrorString only when recordErrors.
    std::string Send(const EventRequest& request, ReplyWait wait, bool recordErrors = true);
    // The file item of a path; false (Error -9997) when the path cannot be resolved.
    bool FileItem(const std::string& path, EventItem& item);
    // Also makes an empty file where none exists; false (Error set) when the
    // request must not be sent.
    bool CheckOutputFile(const std::string& outputPath, EventItem& item);

    std::string FileDelimiter = ":";
    std::shared_ptr<RequestTransport> transport_;
    MessageBoxes& messages_;
};

} // namespace kv
