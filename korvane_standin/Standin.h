#pragma once
// Korvane's stand-in: answers one request at a time against the one document
// it holds open. Why a request failed goes into the answer's note, for the
// request log and as the reply's error text.

#include <memory>
#include <string>

#include "korvane_standin/Document.h"
#include "korvane_standin/StandinSettings.h"
#include "platform/AppleEvent.h"

namespace kv::standin {

struct Answer {
    std::int64_t error = 0; // 0 when the request succeeded
    SharedText directObject = std::make_shared<const std::string>();
    std::string note; // why it failed; empty on success
};

class Standin {
  public:
    explicit Standin(StandinSettings settings);
    ~Standin();

    Answer Handle(const EventRequest& request);
    bool QuitRequested() const { return quit_; }

  private:
    SharedText Answered(const EventRequest& request);
    SharedText Evaluate(const EventRequest& request);
    std::string Import(const EventRequest& request);
    std::string Export(const EventRequest& request);
    std::string MakeNew(const EventRequest& request);
    std::string Open(const EventRequest& request);
    Document& OpenDocument();
    // Writes the import error log beside the document, then fails the request.
    [[noreturn]] void RejectImport(std::int64_t error, const std::vector<std::string>& problems);

    StandinSettings settings_;
    std::unique_ptr<Document> document_;
    bool quit_ = false;
};

} // namespace kv::standin
