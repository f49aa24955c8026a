// A simulated HGX57S: the KVR410's ASCII protocol with two values a record
// and a stream header that holds only the time of the last record.
#pragma once

#include "sim/kvr410/cKVR410Simulator.h"

class cHGX57SSimulator final : public cKVR410Simulator {
public:
    // An HGX57S at version 12 with configuration 8.
    cHGX57SSimulator();

protected:
    QByteArray Greeting() const override;
    QByteArray AnswerSensor(const QByteArray& command) override;
    QByteArray RecordText(const Record& record) const override;
    QByteArray HeaderText() const override;
};
