// L: a link to the machine last started (game/MachineLink.h). It works in every state.
#include "game/Fulcrix.h"

#include "game/MachineFile.h"
#include "game/MachineLink.h"
#include "kernel/Logger.h"
#include "kernel/platform/Platform.h"

#include <iostream>

void Fulcrix::shareMachine() {
    if (!mKept) {
        Logger::instance().write("No link: no machine has been started yet");
        return;
    }
    const std::string fragment = machineLinkFragment(writeMachineText(*mKept));
    if (handLinkToPage(fragment)) {
        return; // the browser's page shows the whole link and copies it
    }
    Logger::instance().write("Link: " + fragment);
    std::cout << "Link: " << fragment << std::endl;
}
