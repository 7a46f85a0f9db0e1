/*
 * Marks the app as terminating, then cleans the working area.
 */
#include "app/AppDelegate.h"

void AppDelegate::applicationWillTerminate() {
    terminating = true;
    clean();
}
