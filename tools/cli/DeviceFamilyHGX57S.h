// The HGX57S for the device commands: channels 0 and 1, the set-up's
// interval, the decoding's date and interval.
#pragma once

#include "DeviceFamilyAscii.h"

namespace cli {

class cHGX57SFamily final : public cAsciiDeviceFamily {
public:
    cHGX57SFamily();
};

} // namespace cli
