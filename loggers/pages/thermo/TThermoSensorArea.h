// The Thermo page's sensor area (mSensorGroupBox, "Sensoreinstellungen"): for
// each of the five channels a group "Kanal n" with its type list, its value,
// and behind the key chord its correction edit and "Einstellen" button; the
// live reading button, continuous reading, and behind the chord "Kal.
// löschen". The area only shows and asks; the page runs the operations.
#pragma once

#include "loggers/thermo/cThermoDriver.h"

#include <QGroupBox>

#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class TThermoSensorArea : public QGroupBox {
    Q_OBJECT

public:
    explicit TThermoSensorArea(QWidget* parent = nullptr);

    // The values of a live reading; with `showTypes` the type lists too.
    void ShowLive(const thermo::LiveState& state, bool showTypes);
    // The types the lists show; nullopt while one shows none.
    std::optional<thermo::ChannelTypes> ShownTypes() const;
    // The type chosen for a channel (-1: none) and its correction (nullopt
    // when the edit holds no number).
    int ChosenType(int channel) const;
    std::optional<double> Correction(int channel) const;
    // Shows or hides the calibration controls (the key chord).
    void ToggleCalibration();
    QCheckBox* ContinuousBox() const { return mContCheckBox; }

signals:
    void readRequested();
    void calibrationRequested(int channel);
    void clearCalibrationRequested();

private:
    QGroupBox* CreateChannel(int channel);
    void MarkCorrection(QLineEdit* edit);

    std::array<QComboBox*, thermo::Channels> mCCombo{};
    std::array<QLineEdit*, thermo::Channels> mCVal{};
    std::array<QLineEdit*, thermo::Channels> mCEdit{};
    std::array<QPushButton*, thermo::Channels> mCButton{};
    QPushButton* mReadSensorStatusButton = nullptr;
    QCheckBox* mContCheckBox = nullptr;
    QPushButton* mClearCalButton = nullptr;
};
