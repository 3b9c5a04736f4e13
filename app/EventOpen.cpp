// The application's open event: the MYOB file chosen in the open dialog, then
// the channel to Korvane.

#include <memory>

#include "app/App.h"
#include "bridge/KorvaneApplication.h"
#include "platform/SocketTransport.h"
#include "reader/MYOBFile.h"

namespace kv {

bool App::Event_Open() {
    TheMYOBFile = std::make_shared<MYOBFile>(services, *this);
    bool opened = !TheMYOBFile->FileFolder.empty();
    // Made even without a file: the program is about to quit in that case.
    kv = std::make_shared<KorvaneApplication>(std::make_shared<SocketTransport>(),
                                              *services.messages);
    return opened;
}

} // namespace kv
