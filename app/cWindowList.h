// The ordered list of open main windows, shared by the whole process. It
// does not own the windows; a window enters it when created and leaves it
// when closed. At most MaxWindows windows are open at once.
#pragma once

#include <QList>

class TMainForm;

class cWindowList {
public:
    static constexpr int MaxWindows = 16;

    // Appends the window; false when it is already listed or the list is full.
    static bool Add(TMainForm* window);
    static void Remove(TMainForm* window);
    static bool Contains(const TMainForm* window);
    static bool IsFull() { return Count() >= MaxWindows; }
    static int Count();
    // A copy, so that callers may close windows while walking it.
    static QList<TMainForm*> Windows();
};
