/*
 * Turns the name a host reports into a host code: the name is lower-cased, and each table text is
 * looked for as a substring in table order, so the first row found wins. HostTextFromId goes the
 * other way with a linear scan, and GetHostTable exposes the same rows with their count.
 */
#include "plugkit/HostIds.h"

#include <cstring>

namespace plugkit {

namespace {

// Search order matters: longer names that contain shorter ones come first
// ("wavelab elements" before "wavelab"), and the generic names come last.
const HostTableEntry kHostTable[] = {
    {"reaper", kHostReaper},
    {"protools", kHostProTools},
    {"cubase", kHostCubase},
    {"nuendo", kHostNuendo},
    {"cakewalk", kHostCakewalk},
    {"vegas", kHostVegas},
    {"fruity", kHostFruity},
    {"samplitude", kHostSamplitude},
    {"live", kHostLive},
    {"tracktion", kHostTracktion},
    {"ntracks", kHostNTracks},
    {"melodyne", kHostMelodyne},
    {"vstmanlib", kHostVSTManLib},
    {"aulab", kHostAULab},
    {"forte", kHostForte},
    {"chainer", kHostChainer},
    {"audition", kHostAudition},
    {"orion", kHostOrion},
    {"bias", kHostBias},
    {"sawstudio", kHostSAWStudio},
    {"logic", kHostLogic},
    {"garageband", kHostGarageBand},
    {"digital", kHostDigital},
    {"audiomulch", kHostAudioMulch},
    {"presonus", kHostPresonus},
    {"vst3plugintesthost", kHostVST3TestHost},
    {"ardour", kHostArdour},
    {"renoise", kHostRenoise},
    {"openmpt", kHostOpenMPT},
    {"wavelab elements", kHostWaveLabElements},
    {"wavelab", kHostWaveLab},
    {"twistedwave", kHostTwistedWave},
    {"bitwig studio", kHostBitwig},
    {"reason", kHostReason},
    {"gwvst", kHostGWVST},
    {"waveform", kHostWaveform},
    {"audacity", kHostAudacity},
    {"acoustica", kHostAcoustica},
    {"plugindoctor", kHostPluginDoctor},
    {"izotope rx", kHostIZotopeRX},
    {"savihost", kHostSAVIHost},
    {"blue cat's vst host", kHostBlueCat},
    {"mixbus", kHostMixbus},
    {"standalone", kHostStandalone},
    {"www", kHostWWW},
};

// The row count comes from the array itself, so adding a row needs no other change.
constexpr int kHostTableSize = static_cast<int>(sizeof(kHostTable) / sizeof(kHostTable[0]));

} // namespace

const HostTableEntry* GetHostTable(int& count)
{
  count = kHostTableSize;
  return kHostTable;
}

int HostIdFromName(const char* name)
{
  if (!name || !*name)
    return kHostUnknown;

  // One byte is kept for the terminator: a name is cut to 255 characters, and a table text that
  // appears only after that point is not found.
  char lower[256];
  size_t len = 0;
  for (; name[len] && len < sizeof(lower) - 1; ++len)
  {
    const char c = name[len];
    // Only A-Z are lowered, by arithmetic rather than the locale; any other byte, UTF-8 included,
    // is copied as it is.
    lower[len] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  lower[len] = '\0';

  for (const HostTableEntry& entry : kHostTable)
  {
    // Matches anywhere in the name: "Cubase 12 Pro" becomes "cubase 12 pro", no earlier text
    // occurs in it, and "cubase" gives kHostCubase.
    if (std::strstr(lower, entry.text))
      return entry.id;
  }
  return kHostUnknown;
}

const char* HostTextFromId(int id)
{
  for (const HostTableEntry& entry : kHostTable)
  {
    // Codes without a row, such as kHostUninit and kHostUnknown, fall through to "".
    if (entry.id == id)
      return entry.text;
  }
  return "";
}

} // namespace plugkit
