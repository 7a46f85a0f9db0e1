#include "app/AppDelegate.h"

void AppDelegate::applicationWillTerminate() {
    clean();
}
