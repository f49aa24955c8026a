// The refresh message: a logger page or a settings dialog that changed a
// document posts it after its handler's work; the main window owning that
// document then moves its right track bar to the view end and rebuilds
// table, graph and statistics. It is posted, not sent, so the rebuild runs
// after the posting handler has returned, and it is delivered only to the
// window it was posted to, so no other window reacts.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

// The first user event number plus one.
inline constexpr int UM_REFRESH = QEvent::User + 1;

// Posts the refresh message to the main window that holds `control` (any
// control of that window, such as a logger page or the bound track bar).
inline void PostRefresh(QWidget* control) {
    if (control)
        QCoreApplication::postEvent(control->window(), new QEvent(QEvent::Type(UM_REFRESH)));
}
