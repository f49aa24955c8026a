// A simulated KVR420: the KVR410's ASCII protocol with the KVR420's own
// answers. Its records hold five values, its stream's header only the time
// of the last record; its sensors T1, F1 and the external T2 answer one "M"
// request ("M+0234 +0456 +0123"), offsets go with "P3" (T1) and "P4" (T2),
// and a lone carriage return gets no answer.
#pragma once

#include "sim/kvr410/cKVR410Simulator.h"

class cKVR420Simulator final : public cKVR410Simulator {
public:
    // A KVR420 at version 30 with configuration 27 and readings T1 21.5,
    // F1 45.0, T2 23.4.
    cKVR420Simulator();

protected:
    QByteArray Greeting() const override;
    QByteArray AnswerSensor(const QByteArray& command) override;
    QByteArray RecordText(const Record& record) const override;
    QByteArray HeaderText() const override;
};
