#include "app/AppDelegate.h"

AppDelegate::AppDelegate(qv::Paths p)
    : paths(std::move(p)), AppleHDApath(paths.systemDriverBundle.string()) {}

AppDelegate::~AppDelegate() {
    globalQueue.waitIdle();
}
