/*
 * Keeps the process-wide window list in one function-local static QList that every static member
 * works on.
 */
#include "app/cWindowList.h"

namespace {
QList<TMainForm*>& List() {
    static QList<TMainForm*> list;
    return list;
}
} // namespace

bool cWindowList::Add(TMainForm* window) {
    // Null, already listed and over-limit windows are refused, so the list never exceeds
    // MaxWindows.
    if (!window || Contains(window) || IsFull())
        return false;
    List().append(window);
    return true;
}

void cWindowList::Remove(TMainForm* window) {
    List().removeAll(window);
}

bool cWindowList::Contains(const TMainForm* window) {
    return List().contains(const_cast<TMainForm*>(window));
}

int cWindowList::Count() {
    return int(List().size());
}

QList<TMainForm*> cWindowList::Windows() {
    return List();
}
