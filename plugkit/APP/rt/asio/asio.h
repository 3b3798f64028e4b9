#pragma once
// The ASIO host interface: the scalar types and result codes, the records passed between host
// and driver (driver info, channel info, buffer info, time info, clock sources), the callbacks a
// host hands the driver, the message selectors, and the host-side calls on the one loaded
// driver (ASIOInit ... ASIOOutputReady). Written from the published interface; see README.md.

#include "asiosys.h"

typedef long ASIOBool;
enum
{
  ASIOFalse = 0,
  ASIOTrue = 1
};

typedef long ASIOError;
enum
{
  ASE_OK = 0,                  // the call succeeded
  ASE_SUCCESS = 0x3f4847a0,    // future(): the selector is supported and was carried out
  ASE_NotPresent = -1000,      // no driver, or hardware input or output not present
  ASE_HWMalfunction = -999,    // the hardware is malfunctioning
  ASE_InvalidParameter = -998, // an argument is out of range
  ASE_InvalidMode = -997,      // the call is not allowed in the driver's current state
  ASE_SPNotAdvancing = -996,   // the sample position does not advance
  ASE_NoClock = -995,          // the sample clock or rate cannot be determined or is absent
  ASE_NoMemory = -994          // not enough memory
};

typedef double ASIOSampleRate;

// 64-bit counts as two 32-bit halves.
struct ASIOSamples
{
  unsigned long hi;
  unsigned long lo;
};
struct ASIOTimeStamp
{
  unsigned long hi;
  unsigned long lo;
};

typedef long ASIOSampleType;
enum
{
  ASIOSTInt16MSB = 0,
  ASIOSTInt24MSB = 1,
  ASIOSTInt32MSB = 2,
  ASIOSTFloat32MSB = 3,
  ASIOSTFloat64MSB = 4,
  ASIOSTInt32MSB16 = 8,
  ASIOSTInt32MSB18 = 9,
  ASIOSTInt32MSB20 = 10,
  ASIOSTInt32MSB24 = 11,
  ASIOSTInt16LSB = 16,
  ASIOSTInt24LSB = 17,
  ASIOSTInt32LSB = 18,
  ASIOSTFloat32LSB = 19,
  ASIOSTFloat64LSB = 20,
  ASIOSTInt32LSB16 = 24,
  ASIOSTInt32LSB18 = 25,
  ASIOSTInt32LSB20 = 26,
  ASIOSTInt32LSB24 = 27,
  ASIOSTDSDInt8LSB1 = 32,
  ASIOSTDSDInt8MSB1 = 33,
  ASIOSTDSDInt8NER8 = 40,
  ASIOSTLastEntry
};

// The records keep the 4-byte packing drivers are built with.
#pragma pack(push, 4)

struct ASIODriverInfo
{
  long asioVersion;       // in: the host's interface version (2)
  long driverVersion;     // out
  char name[32];          // out
  char errorMessage[124]; // out: why init failed
  void* sysRef;           // in: the host's window
};

struct ASIOClockSource
{
  long index;
  long associatedChannel;
  long associatedGroup;
  ASIOBool isCurrentSource;
  char name[32];
};

struct ASIOChannelInfo
{
  long channel;     // in
  ASIOBool isInput; // in
  ASIOBool isActive;
  long channelGroup;
  ASIOSampleType type;
  char name[32];
};

struct ASIOBufferInfo
{
  ASIOBool isInput; // in
  long channelNum;  // in
  void* buffers[2]; // out: the two halves the driver switches between
};

struct AsioTimeInfo
{
  double speed; // 1.0 at nominal speed
  ASIOTimeStamp systemTime;
  ASIOSamples samplePosition;
  ASIOSampleRate sampleRate;
  unsigned long flags; // AsioTimeInfoFlags
  char reserved[12];
};

enum AsioTimeInfoFlags
{
  kSystemTimeValid = 1,
  kSamplePositionValid = 1 << 1,
  kSampleRateValid = 1 << 2,
  kSpeedValid = 1 << 3,
  kSampleRateChanged = 1 << 4,
  kClockSourceChanged = 1 << 5
};

struct ASIOTimeCode
{
  double speed;
  ASIOSamples timeCodeSamples;
  unsigned long flags; // ASIOTimeCodeFlags
  char future[64];
};

enum ASIOTimeCodeFlags
{
  kTcValid = 1,
  kTcRunning = 1 << 1,
  kTcReverse = 1 << 2,
  kTcOnspeed = 1 << 3,
  kTcStill = 1 << 4,
  kTcSpeedValid = 1 << 8
};

struct ASIOTime
{
  long reserved[4];
  AsioTimeInfo timeInfo;
  ASIOTimeCode timeCode;
};

// What the host hands createBuffers; the driver calls these from its own thread.
struct ASIOCallbacks
{
  void (*bufferSwitch)(long doubleBufferIndex, ASIOBool directProcess);
  void (*sampleRateDidChange)(ASIOSampleRate sRate);
  long (*asioMessage)(long selector, long value, void* message, double* opt);
  ASIOTime* (*bufferSwitchTimeInfo)(ASIOTime* params, long doubleBufferIndex, ASIOBool directProcess);
};

#pragma pack(pop)

// Selectors of ASIOCallbacks::asioMessage.
enum
{
  kAsioSelectorSupported = 1,
  kAsioEngineVersion,
  kAsioResetRequest,
  kAsioBufferSizeChange,
  kAsioResyncRequest,
  kAsioLatenciesChanged,
  kAsioSupportsTimeInfo,
  kAsioSupportsTimeCode,
  kAsioMMCCommand,
  kAsioSupportsInputMonitor,
  kAsioSupportsInputGain,
  kAsioSupportsInputMeter,
  kAsioSupportsOutputGain,
  kAsioSupportsOutputMeter,
  kAsioOverload,
  kAsioNumMessageSelectors
};

// Selectors of the driver's future() call.
enum
{
  kAsioEnableTimeCodeRead = 1,
  kAsioDisableTimeCodeRead,
  kAsioSetInputMonitor,
  kAsioTransfer,
  kAsioSetInputGain,
  kAsioGetInputMeter,
  kAsioSetOutputGain,
  kAsioGetOutputMeter,
  kAsioCanInputMonitor,
  kAsioCanTimeInfo,
  kAsioCanTimeCode,
  kAsioCanTransport,
  kAsioCanInputGain,
  kAsioCanInputMeter,
  kAsioCanOutputGain,
  kAsioCanOutputMeter
};

// The host-side calls. Each acts on the driver AsioDrivers::loadDriver loaded last and returns
// ASE_NotPresent when none is loaded.

/** Initialises the loaded driver with info->sysRef; fills name and version, or the driver's
 * error message when it refuses (ASE_NotPresent). */
ASIOError ASIOInit(ASIODriverInfo* info);
/** Stops and releases the loaded driver. */
ASIOError ASIOExit();
ASIOError ASIOStart();
ASIOError ASIOStop();
ASIOError ASIOGetChannels(long* numInputChannels, long* numOutputChannels);
ASIOError ASIOGetLatencies(long* inputLatency, long* outputLatency);
ASIOError ASIOGetBufferSize(long* minSize, long* maxSize, long* preferredSize, long* granularity);
ASIOError ASIOCanSampleRate(ASIOSampleRate sampleRate);
ASIOError ASIOGetSampleRate(ASIOSampleRate* currentRate);
ASIOError ASIOSetSampleRate(ASIOSampleRate sampleRate);
ASIOError ASIOGetClockSources(ASIOClockSource* clocks, long* numSources);
ASIOError ASIOSetClockSource(long reference);
ASIOError ASIOGetSamplePosition(ASIOSamples* sPos, ASIOTimeStamp* tStamp);
ASIOError ASIOGetChannelInfo(ASIOChannelInfo* info);
ASIOError ASIOCreateBuffers(ASIOBufferInfo* bufferInfos, long numChannels, long bufferSize, ASIOCallbacks* callbacks);
ASIOError ASIODisposeBuffers();
/** Opens the driver's own settings window. */
ASIOError ASIOControlPanel();
ASIOError ASIOFuture(long selector, void* params);
ASIOError ASIOOutputReady();
