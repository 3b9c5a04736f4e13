/*
 * Turns each request into an Answer. Handle calls Answered, which checks the target and picks a
 * handler by event class and ID. Failures are thrown as a Refusal carrying Korvane's error number,
 * or arrive as an SqlError or bad_alloc, and Handle turns them into the answer's error and note.
 * The document that Open or MakeNew sets in document_ is shared by the later Evaluate, Import and
 * Export requests, so those that need it must come after one of them; Quit only sets a flag for
 * the caller. Import failures go through RejectImport, which also writes the problems as a log
 * beside the document.
 */
#include "korvane_standin/Standin.h"

#include <fstream>
#include <memory>
#include <new>
#include <optional>
#include <sstream>

#include "korvane_standin/DocumentDate.h"
#include "korvane_standin/Expression.h"
#include "korvane_standin/FileInPlace.h"
#include "korvane_standin/ImportMap.h"
#include "korvane_standin/Importer.h"
#include "korvane_standin/LogText.h"
#include "korvane_standin/RequestedPath.h"
#include "korvane_standin/TrustedFolder.h"
#include "platform/DateText.h"
#include "platform/KorvanePath.h"
#include "platform/KorvaneRequests.h"
#include "platform/Text.h"

namespace kv::standin {

using namespace korvane;

namespace {

// A request that fails: Korvane's error number, and why.
struct Refusal {
    // Copied into Answer::error by Handle.
    std::int64_t error;
    std::string why;
};

// A request matches a code only when both its class and its ID agree.
bool Is(const EventRequest& request, EventCode code) {
    return request.eventClass == code.eventClass && request.eventID == code.eventID;
}

// The one item of a parameter; nullptr when the parameter is absent. A list of
// any other length is a damaged request.
const EventItem* ItemOf(const EventRequest& request, std::string_view keyword) {
    // Only the first parameter with this keyword is looked at; a later one of the same keyword is
    // never seen.
    for (const EventParam& param : request.params) {
        if (param.keyword != keyword)
            continue;
        // An empty list, or one of two or more items, is refused rather than read as absent or as
        // its first item.
        if (param.items.size() != 1)
            throw Refusal{kErrBadParameters, "parameter " + param.keyword + " is not one item"};
        return &param.items.front();
    }
    return nullptr;
}

const EventItem& Required(const EventRequest& request, std::string_view keyword,
                          EventItem::Kind kind) {
    const EventItem* item = ItemOf(request, keyword);
    // A missing parameter and one of the wrong kind give the same refusal.
    if (item == nullptr || item->kind != kind)
        throw Refusal{kErrBadParameters,
                      "parameter " + std::string(keyword) + " missing or of the wrong kind"};
    return *item;
}

std::string OptionalText(const EventRequest& request, std::string_view keyword) {
    const EventItem* item = ItemOf(request, keyword);
    // An absent parameter reads as empty text, so callers cannot tell it from an empty one.
    if (item == nullptr)
        return {};
    if (item->kind != EventItem::Kind::Text)
        throw Refusal{kErrBadParameters, "parameter " + std::string(keyword) + " is not a text"};
    return item->text;
}

// A date parameter in the document's short date form, as the document keeps
// it (yyyy-mm-dd); empty when absent. Checked before any file is touched.
std::string OptionalDate(const EventRequest& request, std::string_view keyword) {
    const std::string text = OptionalText(request, keyword);
    // An empty text counts as absent, the same as a missing parameter.
    if (text.empty())
        return text;
    // StoredDate gives the yyyy-mm-dd form when the text reads as a date; otherwise the refusal
    // names the form the current date locale expects.
    if (std::optional<std::string> date = StoredDate(text))
        return *std::move(date);
    std::string why = "parameter ";
    why.append(keyword).append(" \"").append(text).append("\" is not a date in the form ");
    throw Refusal{kErrBadParameters, why + ShortDatePattern(CurrentDateLocale())};
}

SharedText Shared(std::string text) {
    return std::make_shared<const std::string>(std::move(text));
}

// Every path a request names passes here before any file is touched. A text
// that names no file is a parameter of the wrong kind, not a file that is
// missing: looking for it again would never find it.
std::filesystem::path RequestedPath(const EventItem& file) {
    // Checked before the absolute test: a text no file could have is a bad parameter, while a
    // relative path is reported as a file not found.
    if (const std::optional<std::string> why = WhyNoFilePath(file.text))
        throw Refusal{kErrBadParameters,
                      "no file can have the path \"" + file.text + "\": " + *why};
    const std::filesystem::path path(file.text);
    if (!path.is_absolute())
        throw Refusal{kErrFileNotFound, "not an absolute path: " + file.text};
    return path;
}

// The largest file an import reads, whole, into memory. A large company's
// biggest import files run to tens of megabytes (200,000 cards make a card file
// of 45 MB): a gigabyte leaves room to spare.
constexpr std::uintmax_t kMostImportBytes = std::uintmax_t{1} << 30;

// A file's bytes, read in one go into memory that is not cleared first.
class FileBytes {
  public:
    explicit FileBytes(const std::filesystem::path& path);
    std::string_view View() const { return {bytes_.get(), size_}; }

  private:
    std::unique_ptr<char[]> bytes_;
    std::size_t size_ = 0;
};

// With an error_code, a path that cannot be examined reads as no regular file instead of throwing;
// is_regular_file follows a link to a file.
FileBytes::FileBytes(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        throw Refusal{kErrFileNotFound, "no file at " + path.string()};
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (in) {
        // Opened at the end, so tellg gives the size: 1 << 30 is 1,073,741,824 bytes, which is
        // read, while one byte more is refused.
        const auto size = static_cast<std::uintmax_t>(in.tellg());
        if (size > kMostImportBytes)
            throw Refusal{kErrFileTooLarge,
                          path.string() + " is " + std::to_string(size) + " bytes, more than the " +
                              std::to_string(kMostImportBytes) + " bytes an import may have"};
        size_ = static_cast<std::size_t>(size);
        // Left uninitialised because the read below fills every byte; a read that comes up short
        // clears the stream and is refused below.
        bytes_ = std::make_unique_for_overwrite<char[]>(size_);
        in.seekg(0);
        in.read(bytes_.get(), static_cast<std::streamsize>(size_));
    }
    // Covers a file that could not be opened as well as a failed read; an empty file passes and
    // gives an empty view.
    if (!in)
        throw Refusal{kErrFileNotFound, "cannot read " + path.string()};
}

std::string WithoutMapExtension(std::string_view mapName) {
    std::string name(mapName);
    // Case-blind, so "Cards.IMPO" and "Cards" compare equal after this.
    if (EndsWithCaseBlind(name, ".impo"))
        name.resize(name.size() - 5);
    return name;
}

// Refuses a file at path that would land on the open document or one of its
// files: written over, the document would be lost.
void RefuseTheDocumentsFiles(const Document& document, const std::filesystem::path& path) {
    if (document.IsOneOfItsFiles(path))
        throw Refusal{kErrBadParameters, path.string() +
                                             " leads to the open document or one of its files, "
                                             "which nothing is written over"};
}

// Writes the problems, one line each, as the import error log in the plug-ins
// folder, when there is one; why it could not, if so.
std::optional<std::string> WriteImportErrorLog(const Document& document,
                                               const std::vector<std::string>& problems) {
    const std::filesystem::path plugins = document.PluginsFolder();
    std::error_code error;
    // symlink_status counts a link at that path without following it; a path that cannot be
    // examined counts as absent, and no log and no reason come back.
    if (!std::filesystem::exists(std::filesystem::symlink_status(plugins, error)))
        return std::nullopt; // nobody made room for the log
    const std::filesystem::path scripts = plugins / kScriptsFolder;
    std::string log;
    for (const std::string& problem : problems)
        log.append(Escaped(problem)).push_back('\n');
    try {
        // Made and written through the folders as opened and judged.
        const Descriptor pluginsFolder = OpenTrustedFolder(plugins);
        const Descriptor scriptsFolder = MakeTrustedFolder(pluginsFolder.Get(), scripts);
        // The refusal's reason is returned as why the log was not written, and nothing is written.
        RefuseTheDocumentsFiles(document, scripts / kImportErrorLog);
        WriteWholeFileIn(scriptsFolder.Get(), scripts / kImportErrorLog, log);
    } catch (const FileError& failure) {
        return failure.what();
    } catch (const Refusal& refusal) {
        return refusal.why;
    }
    // nullopt both when the log was written and when there was no plug-ins folder, so the caller
    // adds nothing to its reason.
    return std::nullopt;
}

} // namespace

Standin::Standin(StandinSettings settings) : settings_(std::move(settings)) {}

Standin::~Standin() = default;

Answer Standin::Handle(const EventRequest& request) {
    // The answer keeps its default empty direct object, with the error number and reason set.
    const auto refused = [](std::int64_t error, std::string why) {
        Answer answer;
        answer.error = error;
        answer.note = std::move(why);
        return answer;
    };
    // Only these three kinds are caught; any other exception leaves Handle for its caller.
    try {
        Answer answer;
        // On success the error stays 0 and the note empty.
        answer.directObject = Answered(request);
        return answer;
    } catch (const Refusal& refusal) {
        return refused(refusal.error, refusal.why);
    } catch (const SqlError& error) {
        // Another program kept the document locked or changed it under us, or
        // its file could not be read or written.
        return refused(kErrDocumentFailed, error.Explained());
    } catch (const std::bad_alloc&) {
        return refused(kErrOutOfMemory, "out of memory");
    }
}

SharedText Standin::Answered(const EventRequest& request) {
    // The target is checked first, so a request for another signature is refused even when its
    // event matches.
    if (request.target != kKorvaneSignature)
        throw Refusal{kErrNotHandled, "addressed to " + request.target};
    if (Is(request, kEvaluate))
        return Evaluate(request);
    if (Is(request, kImport))
        return Shared(Import(request));
    if (Is(request, kExport))
        return Shared(Export(request));
    if (Is(request, kMakeNew))
        return Shared(MakeNew(request));
    if (Is(request, kOpen))
        return Shared(Open(request));
    if (Is(request, kVersion))
        return Shared(settings_.version);
    if (Is(request, kGetLocale))
        return Shared(settings_.locale);
    // Any event not matched above and not Quit is refused; Quit answers empty text and closes
    // nothing here.
    if (!Is(request, kQuit))
        throw Refusal{kErrNotHandled, "not handled"};
    quit_ = true;
    return Shared("");
}

// Import calls it only for this check and drops the result.
Document& Standin::OpenDocument() {
    if (!document_)
        throw Refusal{kErrNoDocument, "no document is open"};
    return *document_;
}

SharedText Standin::Evaluate(const EventRequest& request) {
    const std::string& text = Required(request, kDirectObject, EventItem::Kind::Text).text;
    const std::optional<Expression> expression = ParseExpression(text);
    if (!expression)
        throw Refusal{kErrBadExpression, "unknown expression: " + text};
    // Version, the document's path and name, and the plug-ins path answer empty text when no
    // document is open; the last three kinds refuse through OpenDocument instead.
    switch (expression->kind) {
    case Expression::Kind::Version:
        return Shared(settings_.version);
    case Expression::Kind::DocumentPath:
        return Shared(document_ ? document_->Path().string() : std::string());
    case Expression::Kind::DocumentName:
        return Shared(document_ ? document_->Path().filename().string() : std::string());
    case Expression::Kind::CustomPluginsPath: {
        std::error_code error;
        // The path is given only when the folder exists as a directory, in Korvane's path form.
        if (!document_ || !std::filesystem::is_directory(document_->PluginsFolder(), error))
            return Shared("");
        return Shared(PosixToKorvanePath(document_->PluginsFolder().string()));
    }
    case Expression::Kind::AccountCode:
        return Shared(OpenDocument().AccountCode(expression->code).value_or(""));
    case Expression::Kind::ProductAccount:
        return OpenDocument().AccountOfProduct(expression->code, expression->account);
    case Expression::Kind::JournalMemo:
        return Shared(OpenDocument().JournalMemo(expression->code).value_or(""));
    }
    // Reached only for a kind that has no case above.
    return Shared("");
}

// Every call comes after Import's OpenDocument check, so document_ is set here.
void Standin::RejectImport(std::int64_t error, const std::vector<std::string>& problems) {
    // The first problem becomes the reason; the full list goes to the log.
    std::string why = problems.empty() ? "import refused" : problems.front();
    if (const std::optional<std::string> unwritten = WriteImportErrorLog(*document_, problems))
        why += " (the import error log is not written: " + *unwritten + ")";
    throw Refusal{error, why};
}

// Steps run in this order: the open document, the map name, the source, the file read, the failing
// maps, the map, room for the journal, and the rows. Each refusal after the document check goes
// through RejectImport, so the log is written for all of them.
std::string Standin::Import(const EventRequest& request) {
    OpenDocument();
    const std::string mapName = Required(request, kMapName, EventItem::Kind::Text).text;
    const EventItem* source = ItemOf(request, kDirectObject);
    if (source == nullptr || source->kind == EventItem::Kind::Boolean)
        throw Refusal{kErrBadParameters, "nothing to import"};
    std::optional<FileBytes> file;
    // A File item is read from disk; any other item that is not a Boolean has its text imported as
    // it is.
    if (source->kind == EventItem::Kind::File) {
        try {
            // A refusal of the path or of reading the file is passed on through RejectImport so
            // that it reaches the log too.
            file.emplace(RequestedPath(*source));
        } catch (const Refusal& refusal) {
            RejectImport(refusal.error, {refusal.why});
        }
    }

    // Each --fail-import map is matched case-blind without ".impo", so "cards" refuses an import
    // with map "Cards.impo".
    for (const std::string& failing : settings_.failingMaps)
        if (EqualsCaseBlind(WithoutMapExtension(failing), WithoutMapExtension(mapName)))
            RejectImport(kErrImportRejected,
                         {"Import with map " + mapName + " refused (injected fault)"});

    ImportMap map;
    // A built-in map wins over a map file of the same name.
    if (const ImportMap* builtIn = BuiltInMap(mapName)) {
        map = *builtIn;
    } else {
        const std::filesystem::path file = document_->PluginsFolder() / kImportMapsFolder / mapName;
        try {
            // A map file's name must stay inside the Import Maps folder.
            if (mapName.starts_with(":/") || WhyNoFileName(mapName))
                throw MapError("no import map is named " + mapName);
            map = ParseImportMap(FileBytes(file).View());
        } catch (const Refusal&) {
            RejectImport(kErrBadMap, {"Import map " + mapName + " not found"});
        } catch (const MapError& error) {
            RejectImport(kErrBadMap, {"Import map " + mapName + ": " + error.what()});
        }
    }

    // Checked before any row is written, so the import is refused without touching the document.
    if (!LeavesRoomForJournal(document_->FilePath()))
        RejectImport(kErrDocumentFailed,
                     {std::string("The document could not be written: ") + kNoRoomForJournal});
    ImportOutcome outcome;
    try {
        // Only an SqlError becomes a document failure here; other exceptions reach Handle.
        outcome = ImportRows(document_->Data(), map, file ? file->View() : source->text);
    } catch (const SqlError& error) {
        // Not the rows' fault: the document could not take them.
        RejectImport(kErrDocumentFailed,
                     {"The document could not be written: " + error.Explained()});
    }
    if (!outcome.Accepted())
        RejectImport(kErrImportRejected, outcome.problems);
    // The answer is the stored row count in decimal, such as "12".
    return std::to_string(outcome.rows);
}

std::string Standin::Export(const EventRequest& request) {
    const std::string& what = Required(request, kDirectObject, EventItem::Kind::Text).text;
    // Only one export is understood: that text, compared case-blind, with the export source
    // parameter exactly "1".
    if (!EqualsCaseBlind(what, "taxrate#[taxcode],") || OptionalText(request, kExportSource) != "1")
        throw Refusal{kErrBadExpression, "unknown export: " + what};
    std::string answer;
    // Each code is followed by a comma: codes GST and FRE give "GST,FRE,".
    for (const std::string& code : OpenDocument().TaxCodes())
        answer += code + ",";
    const EventItem* output = ItemOf(request, kExportFile);
    // Without an output file the list is the answer; with one it is written there and the answer
    // is empty.
    if (output == nullptr)
        return answer;
    if (output->kind != EventItem::Kind::File)
        throw Refusal{kErrBadParameters, "the output is not a file"};
    const std::filesystem::path path = RequestedPath(*output);
    // Refused before writing, so the open document's files are never written over.
    RefuseTheDocumentsFiles(*document_, path);
    try {
        WriteWholeFile(path, answer);
    } catch (const FileError& error) {
        throw Refusal{kErrFileNotFound, error.what()};
    }
    return {};
}

std::string Standin::MakeNew(const EventRequest& request) {
    const std::filesystem::path path =
        RequestedPath(Required(request, kNewDocument, EventItem::Kind::File));
    // Both dates are checked before Create touches any file.
    const std::string balanceDate = OptionalDate(request, kBalanceDate);
    const std::string currentPeriod = OptionalDate(request, kCurrentPeriod);
    try {
        Document::Create(document_, path, settings_.seed, balanceDate, currentPeriod,
                         settings_.busyTimeout);
    } catch (const DocumentInUse& error) {
        throw Refusal{kErrDocumentFailed, error.what()};
    } catch (const std::exception& error) {
        throw Refusal{kErrCannotMakeDocument, Explained(error)};
    }
    return {};
}

std::string Standin::Open(const EventRequest& request) {
    const std::filesystem::path path =
        RequestedPath(Required(request, kDirectObject, EventItem::Kind::File));
    try {
        // document_ is replaced only when Open returns; if it throws, the document open before
        // stays open.
        document_ = Document::Open(path, settings_.busyTimeout);
    } catch (const std::exception& error) {
        throw Refusal{kErrCannotMakeDocument, Explained(error)};
    }
    return {};
}

} // namespace kv::standin
