#pragma once
// The converter's way to Korvane in the whole-run benchmark: every request
// passes on to the real transport, timed: the converter's wall and CPU time
// inside Send by kind of request, and each import's map, rows and time.

#include "platform/AppleEvent.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace bench {

struct RequestTimes {
    std::uint64_t count = 0;
    double wall = 0, cpu = 0;
    void Add(const RequestTimes& more) {
        count += more.count;
        wall += more.wall;
        cpu += more.cpu;
    }
};

struct ImportTime {
    std::string map;
    std::int64_t rows = 0; // the stand-in's answer; 0 when it refused the import
    double wall = 0;
    bool accepted = false;
};

class TimedTransport : public kv::RequestTransport {
  public:
    explicit TimedTransport(std::shared_ptr<kv::RequestTransport> inner)
        : inner_(std::move(inner)) {}

    kv::EventReply Send(const kv::EventRequest& request, kv::ReplyWait wait) override;

    RequestTimes total;
    std::map<std::string, RequestTimes> byKind; // "KRVN/Eval", "KRVN/IMPO", ...
    std::vector<ImportTime> imports;

  private:
    std::shared_ptr<kv::RequestTransport> inner_;
};

} // namespace bench
