// The ports a host connects: one stereo audio output, and one note input that takes CLAP's note
// events and MIDI alike (notes, pitch bend, controllers and program changes come as MIDI).

#include "clap/ClapPlugin.h"

#include "plugin/HostText.h"
#include "plugin/ProductInfo.h"

#include <cstring>

namespace gorak {

const clap::plugin_audio_ports_t* ClapPlugin::audioPortsExtension()
{
    static const clap::plugin_audio_ports_t extension = {audioPortCount, audioPortInfo};
    return &extension;
}

const clap::plugin_note_ports_t* ClapPlugin::notePortsExtension()
{
    static const clap::plugin_note_ports_t extension = {notePortCount, notePortInfo};
    return &extension;
}

uint32_t CLAP_CALL ClapPlugin::audioPortCount(const clap::plugin_t* /*plugin*/, bool isInput)
{
    return isInput ? 0 : 1;
}

bool CLAP_CALL ClapPlugin::audioPortInfo(const clap::plugin_t* /*plugin*/, uint32_t index, bool isInput,
                                         clap::audio_port_info_t* info)
{
    if (isInput || index != 0 || info == nullptr)
        return false;
    std::memset(info, 0, sizeof *info);
    info->id = 0;
    copyText(info->name, kProductName, sizeof info->name);
    info->flags = clap::AUDIO_PORT_IS_MAIN;
    info->channel_count = 2;
    info->port_type = clap::PORT_STEREO;
    info->in_place_pair = clap::INVALID_ID;
    return true;
}

uint32_t CLAP_CALL ClapPlugin::notePortCount(const clap::plugin_t* /*plugin*/, bool isInput)
{
    return isInput ? 1 : 0;
}

bool CLAP_CALL ClapPlugin::notePortInfo(const clap::plugin_t* /*plugin*/, uint32_t index, bool isInput,
                                        clap::note_port_info_t* info)
{
    if (!isInput || index != 0 || info == nullptr)
        return false;
    std::memset(info, 0, sizeof *info);
    info->id = 0;
    info->supported_dialects = clap::NOTE_DIALECT_CLAP | clap::NOTE_DIALECT_MIDI;
    info->preferred_dialect = clap::NOTE_DIALECT_CLAP;
    copyText(info->name, "Notes", sizeof info->name);
    return true;
}

}  // namespace gorak
