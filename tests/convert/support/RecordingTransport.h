#pragma once
// A transport to a real Korvane stand-in that also keeps what every import
// carried, read when the request goes out (the step deletes its files after
// the import): a test can then check that each cell landed in the document.

#include <memory>
#include <string>
#include <vector>

#include "platform/AppleEvent.h"

namespace kv::test {

class RecordingTransport : public RequestTransport {
  public:
    explicit RecordingTransport(std::shared_ptr<RequestTransport> target);

    EventReply Send(const EventRequest& request, ReplyWait wait) override;

    struct Import {
        std::string mapName;
        std::string data; // the import file's content, or the imported text
    };
    // The imports with this map name, in the order they were sent.
    std::vector<Import> ImportsWith(const std::string& mapName) const;

    std::vector<Import> imports;

  private:
    std::shared_ptr<RequestTransport> target_;
};

} // namespace kv::test
