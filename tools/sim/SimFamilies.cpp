/*
 * Builds the list of families once, on the first call, and keeps it for the program's lifetime;
 * families are found by name, ignoring case.
 */
#include "SimFamily.h"

#include "SimDuzaz.h"
#include "SimHGX57S.h"
#include "SimKVR410.h"
#include "SimKVR420.h"
#include "SimThermo.h"
#include "SimVX.h"
#include "SimWD.h"

namespace sim {

const std::vector<SimFamily>& SimFamilies() {
    static const std::vector<SimFamily> families{KVR410Family(), KVR420Family(), HGX57SFamily(),
                                                 DuzazFamily(),  ThermoFamily(), WDFamily(),
                                                 VXFamily()};
    return families;
}

const SimFamily* FindSimFamily(const QString& name) {
    for (const SimFamily& family : SimFamilies()) {
        // The first case-insensitive match wins, and the returned pointer points into the static
        // vector.
        if (family.name.compare(name, Qt::CaseInsensitive) == 0)
            return &family;
    }
    return nullptr;
}

} // namespace sim
