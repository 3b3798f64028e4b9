#pragma once
// Identification of the host application from the name it reports.

namespace plugkit {

/** Host codes. kHostUninit until the host is known, kHostUnknown for a name not in the table. */
enum EHostId
{
  kHostUninit = -1,
  kHostUnknown = 0,
  kHostReaper = 1,
  kHostProTools = 2,
  kHostCubase = 3,
  kHostNuendo = 4,
  kHostCakewalk = 5,
  kHostVegas = 6,
  kHostFruity = 7,
  kHostSamplitude = 8,
  kHostLive = 9,
  kHostTracktion = 10,
  kHostNTracks = 11,
  kHostMelodyne = 12,
  kHostVSTManLib = 13,
  kHostAULab = 14,
  kHostForte = 15,
  kHostChainer = 16,
  kHostAudition = 17,
  kHostOrion = 18,
  kHostBias = 19,
  kHostSAWStudio = 20,
  kHostLogic = 21,
  kHostGarageBand = 22,
  kHostDigital = 23,
  kHostStandalone = 24,
  kHostAudioMulch = 25,
  kHostPresonus = 26,
  kHostVST3TestHost = 27,
  kHostArdour = 28,
  kHostRenoise = 29,
  kHostOpenMPT = 30,
  kHostWaveLab = 31,
  kHostWaveLabElements = 32,
  kHostTwistedWave = 33,
  kHostBitwig = 34,
  kHostWWW = 35,
  kHostReason = 36,
  kHostGWVST = 37,
  kHostWaveform = 38,
  kHostAudacity = 39,
  kHostAcoustica = 40,
  kHostPluginDoctor = 41,
  kHostIZotopeRX = 42,
  kHostSAVIHost = 43,
  kHostBlueCat = 44,
  kHostMixbus = 45,
};

/** One row of the host table: the lower-case text searched for and the code it gives. */
struct HostTableEntry
{
  const char* text;
  int id;
};

/** The host table in search order; count receives the number of rows. */
const HostTableEntry* GetHostTable(int& count);

/** Code of the first table text found anywhere in the lower-cased name (at most its first 255
 * characters); kHostUnknown for null, empty or unmatched names. Independent of the locale. */
int HostIdFromName(const char* name);

/** The table text for a code, "" for a code that is not in the table. */
const char* HostTextFromId(int id);

} // namespace plugkit
