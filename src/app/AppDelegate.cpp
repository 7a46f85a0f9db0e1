/*
 * Starts the controller with its update manifest and system driver-bundle path; destruction flags
 * termination, then waits for idle workers.
 */
#include "app/AppDelegate.h"

#include "catalogue/QVUpdateCodecs.h"

AppDelegate::AppDelegate(qv::Paths p)
    : paths(std::move(p)),
      updateURL(QVUpdateCodecs::manifestURL()),
      AppleHDApath(paths.systemDriverBundle.string()) {
    runProgress.setHidden(true);
}

AppDelegate::~AppDelegate() {
    terminating = true;
    globalQueue.waitIdle();
}
