/*
 * Keeps one busy flag for the whole process; Begin claims it and End releases it, and each emits
 * busyChanged only when the flag really changes.
 */
#include "loggers/pages/cDeviceActivity.h"

cDeviceActivity& cDeviceActivity::Instance() {
    static cDeviceActivity activity;
    return activity;
}

bool cDeviceActivity::Begin() {
    if (busy_)
        return false;
    busy_ = true;
    emit busyChanged(true);
    return true;
}

void cDeviceActivity::End() {
    if (!busy_)
        return;
    busy_ = false;
    emit busyChanged(false);
}
