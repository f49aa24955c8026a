// The KVR410 for the device commands: its offset blocks of seven channels,
// the set-up's sensor switches, display and start/stop times, the decoding's
// configuration and header date.
#pragma once

#include "DeviceFamilyAscii.h"

namespace cli {

class cKVR410Family final : public cAsciiDeviceFamily {
public:
    cKVR410Family();
};

} // namespace cli
