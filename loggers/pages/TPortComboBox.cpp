/*
 * Builds the port box's items from the page's own names, the system device list and the stored
 * port. Each item's data holds the port name that gets stored and emitted. Fill runs on first show
 * and on every popup. Picking from the list or typing a port goes through Choose, which records
 * the port and announces it.
 */
#include "loggers/pages/TPortComboBox.h"

#include <QLineEdit>

namespace {

const QString Separator = QStringLiteral(" — ");

// Shared by all port boxes. Until SetDeviceList installs a source it stays empty, and Fill then
// lists only the own names.
TPortComboBox::DeviceList& CurrentDeviceList() {
    static TPortComboBox::DeviceList list;
    return list;
}

} // namespace

TPortComboBox::TPortComboBox(const QStringList& ownNames, QWidget* parent)
    : QComboBox(parent), ownNames_(ownNames) {
    setObjectName(QStringLiteral("mCommPortComboBox"));
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    for (const QString& name : ownNames)
        addItem(name, name);
    connect(this, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { Choose(PortAt(index)); });
    connect(lineEdit(), &QLineEdit::editingFinished, this, [this] {
        const QString typed = lineEdit()->text().trimmed();
        const int index = findText(typed);
        Choose(index >= 0 ? PortAt(index) : typed);
    });
}

void TPortComboBox::SetDeviceList(DeviceList list) {
    CurrentDeviceList() = std::move(list);
}

void TPortComboBox::Refill(const QString& stored) {
    stored_ = stored;
    Fill(isVisible());
}

void TPortComboBox::showEvent(QShowEvent* event) {
    if (!devicesListed_)
        Fill(true);
    QComboBox::showEvent(event);
}

void TPortComboBox::showPopup() {
    Fill(true);
    QComboBox::showPopup();
}

void TPortComboBox::Fill(bool withDevices) {
    // Signals are blocked so that clearing and reselecting the items emits no index-change
    // signals.
    const QSignalBlocker blocker(this);
    clear();
    for (const QString& name : ownNames_)
        addItem(name, name);
    if (withDevices && CurrentDeviceList()) {
        for (const auto& [path, description] : CurrentDeviceList()())
            addItem(description.isEmpty() ? path : path + Separator + description, path);
    }
    devicesListed_ = withDevices;
    // Only a stored value starting with '/' gets an item of its own. Any other unknown name, such
    // as COM9, leaves item 0 selected.
    if (stored_.startsWith(QLatin1Char('/')) && findData(stored_) < 0)
        addItem(stored_, stored_);
    setCurrentIndex(std::max(0, findData(stored_)));
}

QString TPortComboBox::PortAt(int index) const {
    return itemData(index).toString();
}

void TPortComboBox::Choose(const QString& port) {
    // An empty selection or empty typed text changes nothing.
    if (port.isEmpty())
        return;
    stored_ = port;
    // A typed port that is not yet listed gets its own item, which becomes current with signals
    // blocked.
    if (findData(port) < 0) {
        const QSignalBlocker blocker(this);
        addItem(port, port);
        setCurrentIndex(count() - 1);
    }
    emit portChosen(port);
}
