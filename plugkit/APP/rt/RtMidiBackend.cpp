/*
 * Wraps RtMidi's WinMM input and output ports behind the program's MIDI backend interfaces. One
 * template gives both directions port counting, naming, opening and closing. The input class
 * passes each received message on as a byte pointer and size. Library errors are printed rather
 * than raised, and a factory returns null when making the port throws.
 */
#include "plugkit/APP/rt/RtMidiBackend.h"

#include <vector>

#include <RtMidi.h>

namespace plugkit {

namespace {

template <typename Base, typename Port>
class RtMidiPorts : public Base
{
public:
  unsigned int GetPortCount() override { return mPort.getPortCount(); }
  std::string GetPortName(unsigned int port) override { return mPort.getPortName(port); }
  bool OpenPort(unsigned int port, const char* clientName) override
  {
    try
    {
      mPort.openPort(port, clientName);
    }
    catch (const RtMidiError& e)
    {
      e.printMessage();
      return false;
    }
    return true;
  }
  void ClosePort() override { mPort.closePort(); }

protected:
  // Every port is made with the WinMM API; a throwing constructor is caught in Make.
  Port mPort{RtMidi::WINDOWS_MM};
};

class RtMidiInBackend final : public RtMidiPorts<IMidiInBackend, RtMidiIn>
{
public:
  void SetCallback(MidiInputCallback callback, void* userData) override
  {
    mCallback = callback;
    mUserData = userData;
    // The library calls the static Forward with this object as its user data, so mCallback and
    // mUserData are stored first and the first message already finds them.
    mPort.setCallback(&RtMidiInBackend::Forward, this);
  }
  void CancelCallback() override { mPort.cancelCallback(); }
  void IgnoreTypes(bool sysex, bool timing, bool activeSensing) override
  {
    mPort.ignoreTypes(sysex, timing, activeSensing);
  }

private:
  static void Forward(double delta, std::vector<unsigned char>* message, void* self)
  {
    auto* me = static_cast<RtMidiInBackend*>(self);
    // A message arriving with no callback set, or a null message, is dropped.
    if (me->mCallback && message)
      me->mCallback(delta, message->data(), message->size(), me->mUserData);
  }

  MidiInputCallback mCallback = nullptr;
  void* mUserData = nullptr;
};

class RtMidiOutBackend final : public RtMidiPorts<IMidiOutBackend, RtMidiOut>
{
public:
  void SendMessage(const uint8_t* bytes, size_t size) override
  {
    try
    {
      mPort.sendMessage(bytes, size);
    }
    catch (const RtMidiError& e)
    {
      e.printMessage();
    }
  }
};

template <typename T>
std::unique_ptr<T> Make()
{
  try
  {
    return std::make_unique<T>();
  }
  catch (const RtMidiError& e)
  {
    e.printMessage();
    return nullptr;
  }
}

} // namespace

std::unique_ptr<IMidiInBackend> MakeRtMidiIn() { return Make<RtMidiInBackend>(); }
std::unique_ptr<IMidiOutBackend> MakeRtMidiOut() { return Make<RtMidiOutBackend>(); }

} // namespace plugkit
