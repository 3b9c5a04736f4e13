/*
 * Wraps another transport and passes every request to it unchanged. On the way it copies the map
 * name and data of each import request, so a test can read what was imported after the step has
 * deleted its files.
 */
#include "tests/convert/support/RecordingTransport.h"

#include "platform/KorvaneRequests.h"
#include "tests/support/TempFolder.h"

namespace kv::test {

namespace {

// Returns the first item of the first parameter with this keyword that has any items. A matching
// parameter with no items is skipped, and nullptr means none was found.
const EventItem* FirstItem(const EventRequest& request, const std::string& keyword) {
    for (const EventParam& param : request.params)
        if (param.keyword == keyword && !param.items.empty())
            return &param.items.front();
    return nullptr;
}

} // namespace

RecordingTransport::RecordingTransport(std::shared_ptr<RequestTransport> target)
    : target_(std::move(target)) {}

EventReply RecordingTransport::Send(const EventRequest& request, ReplyWait wait) {
    if (request.eventClass == korvane::kImport.eventClass &&
        request.eventID == korvane::kImport.eventID) {
        const EventItem* data = FirstItem(request, korvane::kDirectObject);
        const EventItem* map = FirstItem(request, korvane::kMapName);
        // An import lacking either parameter is still forwarded but not recorded. A file item is
        // read here, before the target handles the request.
        if (data && map)
            imports.push_back({map->text, data->kind == EventItem::Kind::File ? ReadAll(data->text)
                                                                              : data->text});
    }
    return target_->Send(request, wait);
}

std::vector<RecordingTransport::Import>
RecordingTransport::ImportsWith(const std::string& mapName) const {
    std::vector<Import> found;
    for (const Import& import : imports)
        if (import.mapName == mapName)
            found.push_back(import);
    return found;
}

} // namespace kv::test
