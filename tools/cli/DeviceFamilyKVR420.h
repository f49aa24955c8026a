// The KVR420 for the device commands: offset blocks of five channels, the
// set-up's interval and display, the decoding's configuration.
#pragma once

#include "DeviceFamilyAscii.h"

namespace cli {

class cKVR420Family final : public cAsciiDeviceFamily {
public:
    cKVR420Family();
};

} // namespace cli
