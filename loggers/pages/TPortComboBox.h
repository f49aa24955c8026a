// The port box of the serial logger pages (mCommPortComboBox): the page's own
// names ("USB", "COM1" …), then every serial device the system reports, shown
// by path with its description, then the stored port when it is a path not in
// the list. A port nobody lists (a pseudo-terminal, an rfcomm device) can be
// typed in. Picking or typing a port stores it as CommPortName at once.
// Asking the system for its serial devices takes a while, so the box asks
// when it is first shown (not while the program starts with another tab in
// front) and again each time its list opens, which also finds an adapter
// plugged in meanwhile.
#pragma once

#include <QComboBox>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

class TPortComboBox : public QComboBox {
    Q_OBJECT

public:
    // A serial device of the system: its path and a description.
    using Device = std::pair<QString, QString>;
    using DeviceList = std::function<std::vector<Device>()>;

    TPortComboBox(const QStringList& ownNames, QWidget* parent = nullptr);

    // Where the system's serial devices come from (tests give their own).
    static void SetDeviceList(DeviceList list);

    // Fills the list and selects the item of `stored`, or the first item when
    // none shows it (the stored name still counts until the user picks).
    void Refill(const QString& stored);
    // Lists the system's devices afresh, then opens the list.
    void showPopup() override;

protected:
    void showEvent(QShowEvent* event) override;
    // The port name of an item: the page's own name or the device path.
    QString PortAt(int index) const;

signals:
    // The user picked or typed a port.
    void portChosen(const QString& port);

private:
    void Choose(const QString& port);
    // The items: own names, the system's devices when `withDevices`, the
    // stored port; the stored port's item selected.
    void Fill(bool withDevices);

    QStringList ownNames_;
    QString stored_;
    bool devicesListed_ = false;
};
