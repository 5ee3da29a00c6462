#pragma once

// The one channel through which a change of the open network reaches every window that shows it. The
// part of the program that changed the model says what changed, once; every screen that shows that
// part connects with itself as the context object, so that a window that is closed stops listening
// with it. Nothing here reaches a widget or the outside world: senders and listeners stay unaware of
// each other.

#include "DeviceRef.h"

#include <QObject>
#include <QtGlobal>

namespace zam {
class cSystem;
}

namespace zamo {

class NetworkNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // A device's stored values, or the devices under it, changed (added, deleted, a model, alarms, a
    // season adjust). The system's reference stands for the whole network.
    void devicesChanged(zamo::DeviceRef device);
    // A name or description shown in the device trees and lists changed.
    void namesChanged();
    // A value of the controller's schedule changed: a program, start time, run time, watering day, or
    // a station's or the controller's value its Scheduling tab edits. The Overview lets go of what it
    // predicted of that controller.
    void scheduleChanged(qint32 controllerID);
    // A sensor setting of the site's controllers changed.
    void sensorsChanged(qint32 siteID);
    // The network was marked changed since the last save, or saved.
    void saveStateChanged();
};

// The one way the program marks the network changed since its last save, and marks it saved: the
// model keeps the mark, and the windows are told once for every mark (no notifier: the mark alone).
void markUnsaved(zam::cSystem& system, NetworkNotifier* notifier);
void markSaved(zam::cSystem& system, NetworkNotifier* notifier);

} // namespace zamo
