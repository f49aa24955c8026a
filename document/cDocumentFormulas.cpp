/*
 * Builds the list of channel names a formula may use, then compiles one formula slot against that
 * list.
 */
#include "document/cDocumentFormulas.h"

#include "settings/cAppSettings.h"

#include <algorithm>
#include <string>
#include <vector>

bool cDocumentFormulas::Compile(int slot, const QString& text) {
    const cAppSettings& settings = Settings();
    // A negative VisibleChannels gives no names, and a larger one is cut to ChannelCount, which
    // keeps the ChannelNames indices in range.
    const int channels = std::clamp(settings.VisibleChannels, 0, cAppSettings::ChannelCount);
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(channels));
    for (int channel = 0; channel < channels; ++channel)
        names.push_back(settings.ChannelNames[channel].toStdString());
    return formulas_.Compile(slot, text.toStdString(), names);
}
