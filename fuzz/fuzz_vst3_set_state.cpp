// The VST3 component's setState on fuzz bytes, read through a host stream that hands out a
// fuzz-chosen number of bytes per read and fails from a fuzz-chosen point on. A refused state
// leaves the plug-in's state byte-identical; an accepted one round-trips.

#include <cmath>
#include <cstdlib>
#include <vector>

#include "tests/hosts/vst3/HostObjects.h"
#include "tests/vst3_plugin/TestPlug.h"

using namespace vst3host;

namespace {

std::vector<uint8> StateOf(plugkit::test::TestPlug& plug)
{
  TestStream out;
  if (plug.getState(&out) != kResultOk)
    std::abort();
  return out.mBytes;
}

plugkit::test::TestPlug& Plug()
{
  // One instance for the whole run (making one starts its idle timer); the default state is
  // put back after every input.
  static plugkit::test::TestPlug* plug = [] {
    auto* p = new plugkit::test::TestPlug(plugkit::InstanceInfo());
    p->initialize(nullptr);
    return p;
  }();
  return *plug;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 3 || size > (1u << 16))
    return 0;
  plugkit::test::TestPlug& plug = Plug();
  static const std::vector<uint8> defaults = StateOf(plug);

  TestStream stream(std::vector<uint8>(data + 3, data + size));
  stream.mMaxRead = 1 + data[0];
  stream.mFailAt = data[1] == 0xFF ? -1 : static_cast<int64>(data[1]) * 4 + (data[2] & 3);
  stream.mFailReturnsBytes = (data[2] & 4) != 0;

  const std::vector<uint8> before = StateOf(plug);
  const tresult result = plug.setState(&stream);
  const std::vector<uint8> after = StateOf(plug);
  if (result != kResultOk && after != before)
    std::abort();
  for (int i = 0; i < plug.NParams(); ++i)
  {
    const plugkit::IParam* p = plug.GetParam(i);
    if (!std::isfinite(p->Value()) || p->Value() < p->GetMin() || p->Value() > p->GetMax())
      std::abort();
    const double n = plug.getParamNormalized(static_cast<ParamID>(i));
    if (!(n >= 0.0 && n <= 1.0))
      std::abort();
  }
  if (result == kResultOk)
  {
    TestStream again(after);
    if (plug.setState(&again) != kResultOk || StateOf(plug) != after)
      std::abort();
  }
  TestStream reset(defaults);
  if (plug.setState(&reset) != kResultOk)
    std::abort();
  // The plug-in records every value sent to its editor, for tests that read them back; here
  // nothing reads them, and kept they would grow with every input of the run.
  plug.mUIValues.clear();
  return 0;
}
