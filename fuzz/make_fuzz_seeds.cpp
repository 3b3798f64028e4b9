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

using namespace plugkit;
using namespace plugkit::fuzz;

namespace {

bool MakeDir(const std::string& path)
{
  struct stat st;
  if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  return mkdir(path.c_str(), 0755) == 0;
}

bool Seed(const std::string& dir, const char* target, const char* name, const IStateChunk& bytes)
{
  const std::string sub = dir + "/" + target;
  if (!MakeDir(sub)) return false;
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

bool ProductSeeds(const std::string& dir)
{
  std::unique_ptr<korvel::KorvelGravelstomp> plug(korvel::MakePlug(InstanceInfo{}));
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
  if (!MakeDir(dir)) return 1;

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
