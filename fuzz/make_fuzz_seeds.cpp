// Writes a small valid seed corpus for each state and preset-file fuzz target
// into <dir>/<name>/, name matching the target fuzz_<name>.

#include <cstdio>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

#include "fuzz/FuzzPlugin.h"
#include "plugin/KorvelGravelstomp.h"
#include "plugkit/PresetFilesIO.h"
#include "plugkit/VST2/VST2Chunk.h"

using namespace plugkit;
using namespace plugkit::fuzz;

namespace {

bool MakeDir(const std::string& path)
{
  struct stat st;
  if (stat(path.c_str(), &st) == 0)
    return S_ISDIR(st.st_mode);
  return mkdir(path.c_str(), 0755) == 0;
}

bool Seed(const std::string& dir, const char* target, const char* name, const IStateChunk& bytes)
{
  const std::string sub = dir + "/" + target;
  if (!MakeDir(sub))
    return false;
  return WriteChunkToFile((sub + "/" + name).c_str(), bytes);
}

// The product state target reads a start byte (position + 1) before the chunk.
bool ProductSeed(const std::string& dir, const char* name, const IStateChunk& bytes, int startPos = 0)
{
  IStateChunk c;
  const uint8_t start = static_cast<uint8_t>(startPos + 1);
  c.Put(&start);
  c.AppendChunk(bytes);
  return Seed(dir, "product_state", name, c);
}

// The VST2 effSetChunk target reads its index (low bit) before the chunk: a program and a bank
// chunk as the wrapper hands them out, and a program without the header at index 0.
bool Vst2Seed(const std::string& dir, const char* name, uint8_t index, bool header, const IStateChunk& body)
{
  IStateChunk c;
  c.Put(&index);
  if (header)
  {
    IStateChunk h;
    InitChunkWithPluginVersion(h);
    c.AppendChunk(h);
  }
  c.AppendChunk(body);
  return Seed(dir, "vst2_set_chunk", name, c);
}

// The AAX state chunk target reads a mode byte before the record's data: the product's state as
// the AAX chunk holds it (the same bytes), a preset's and the raw parameter values.
bool AaxSeeds(const std::string& dir, korvel::KorvelGravelstomp& plug)
{
  const auto seed = [&dir](const char* name, const IStateChunk& body) {
    IStateChunk c;
    const uint8_t mode = 0;
    c.Put(&mode);
    c.AppendChunk(body);
    return Seed(dir, "aax_state_chunk", name, c);
  };
  IStateChunk state, params;
  bool ok = plug.SerializeState(state) && plug.SerializeParams(params);
  ok &= seed("default_state", state);
  ok &= seed("preset3", plug.GetPreset(3)->mChunk);
  ok &= seed("raw_values", params);
  return ok;
}

bool Vst2Seeds(const std::string& dir, korvel::KorvelGravelstomp& plug)
{
  IStateChunk state, bank;
  bool ok = plug.SerializeState(state) && plug.SerializePresets(bank);
  ok &= Vst2Seed(dir, "program", 1, true, state);
  ok &= Vst2Seed(dir, "bank", 0, true, bank);
  ok &= Vst2Seed(dir, "headerless_program", 0, false, state);
  return ok;
}

bool ProductSeeds(const std::string& dir)
{
  plugkit::test::TestPlugPtr<korvel::KorvelGravelstomp> plug(korvel::MakePlug(InstanceInfo{}));
  bool ok = true;
  IStateChunk c;
  ok &= plug->SerializeState(c) && ProductSeed(dir, "default_state", c);
  for (int slot : {1, 3, 12})
    ok &= ProductSeed(dir, ("preset" + std::to_string(slot)).c_str(), plug->GetPreset(slot)->mChunk);
  c.Clear();
  ok &= plug->SerializePresets(c) && ProductSeed(dir, "bank", c);
  c.Clear();
  // The state inside a program file follows its 60-byte header and the 8-byte chunk marker.
  ok &= plug->MakeFxpProgram(c) && ProductSeed(dir, "program_fxp", c, 68);
  ok &= Vst2Seeds(dir, *plug);
  ok &= AaxSeeds(dir, *plug);
  return ok;
}

} // namespace

int main(int argc, char** argv)
{
  if (argc != 2)
  {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  if (!MakeDir(dir))
    return 1;

  bool ok = true;
  FuzzPlugin chunks(true), values(false);
  values.GetParam(3)->Set(7.5);

  IStateChunk c;
  ok &= chunks.SerializeParams(c) && Seed(dir, "unserialize_params", "params", c);
  c.Clear();
  ok &= chunks.SerializeState(c) && Seed(dir, "unserialize_state", "state", c);
  c.Clear();
  ok &= chunks.SerializePresets(c) && Seed(dir, "unserialize_presets", "bank_state", c);
  c.Clear();
  ok &= chunks.MakeFxpProgram(c) && Seed(dir, "fxp_program", "chunk.fxp", c);
  c.Clear();
  ok &= values.MakeFxpProgram(c) && Seed(dir, "fxp_program", "values.fxp", c);
  c.Clear();
  ok &= chunks.MakeFxbBank(c) && Seed(dir, "fxb_bank", "chunk.fxb", c);
  c.Clear();
  ok &= values.MakeFxbBank(c) && Seed(dir, "fxb_bank", "values.fxb", c);
  ok &= ProductSeeds(dir);

  if (!ok)
  {
    std::fprintf(stderr, "could not write the seeds under %s\n", dir.c_str());
    return 1;
  }
  return 0;
}
