#pragma once
// The seam between AppHost and the MIDI library: one input and one output object with their
// port lists. The program's build puts RtMidi (WinMM) behind it; tests call
// AppHost::OnMidiInput directly and use fake ports.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace plugkit {

/** Called on the MIDI library's input thread: seconds since the previous message, its bytes. */
using MidiInputCallback = void (*)(double deltaSeconds, const uint8_t* bytes, size_t size, void* userData);

class IMidiPorts
{
public:
  virtual ~IMidiPorts() = default;
  virtual unsigned int GetPortCount() = 0;
  virtual std::string GetPortName(unsigned int port) = 0;
  /** Opens the port (index into the list); false on a library error (printed). */
  virtual bool OpenPort(unsigned int port, const char* clientName) = 0;
  virtual void ClosePort() = 0;
};

class IMidiInBackend : public IMidiPorts
{
public:
  virtual void SetCallback(MidiInputCallback callback, void* userData) = 0;
  virtual void CancelCallback() = 0;
  /** Which message kinds the input filters out. */
  virtual void IgnoreTypes(bool sysex, bool timing, bool activeSensing) = 0;
};

class IMidiOutBackend : public IMidiPorts
{
public:
  virtual void SendMessage(const uint8_t* bytes, size_t size) = 0;
};

/** The system timer's period, held at its finest while the MIDI output's sending thread runs:
 * the thread sleeps a millisecond when it finds nothing queued, and on Windows a sleep otherwise
 * lasts a whole scheduler tick (about 15.6 ms), sending clock and notes late and bunched. Raise
 * and Restore come in pairs; empty where the system needs neither (native builds). */
struct TimerPeriodHooks
{
  std::function<void()> mRaise;
  std::function<void()> mRestore;
};

/** Null when the library cannot make the object (it prints why). */
using MidiInFactory = std::function<std::unique_ptr<IMidiInBackend>()>;
using MidiOutFactory = std::function<std::unique_ptr<IMidiOutBackend>()>;

} // namespace plugkit
