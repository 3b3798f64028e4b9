/*
 * Checks the host-name lookup against its own copy of the table. Every row must match by position,
 * text and id. A name is found as a case-blind piece of a longer host string, in table order.
 * Unknown, empty, null or over-long input gives the unknown id.
 */
#include <gtest/gtest.h>

#include <string>

#include "plugkit/HostIds.h"

namespace plugkit {
namespace {

// One row: the lowercase text searched for and the host id it maps to. The second test also uses
// it as an input name and its expected id.
struct HostRow
{
  const char* text;
  int code;
};

// The host table in search order.
const HostRow kExpectedHosts[] = {
    {"reaper", 1},         {"protools", 2},
    {"cubase", 3},         {"nuendo", 4},
    {"cakewalk", 5},       {"vegas", 6},
    {"fruity", 7},         {"samplitude", 8},
    {"live", 9},           {"tracktion", 10},
    {"ntracks", 11},       {"melodyne", 12},
    {"vstmanlib", 13},     {"aulab", 14},
    {"forte", 15},         {"chainer", 16},
    {"audition", 17},      {"orion", 18},
    {"bias", 19},          {"sawstudio", 20},
    {"logic", 21},         {"garageband", 22},
    {"digital", 23},       {"audiomulch", 25},
    {"presonus", 26},      {"vst3plugintesthost", 27},
    {"ardour", 28},        {"renoise", 29},
    {"openmpt", 30},       {"wavelab elements", 32},
    {"wavelab", 31},       {"twistedwave", 33},
    {"bitwig studio", 34}, {"reason", 36},
    {"gwvst", 37},         {"waveform", 38},
    {"audacity", 39},      {"acoustica", 40},
    {"plugindoctor", 41},  {"izotope rx", 42},
    {"savihost", 43},      {"blue cat's vst host", 44},
    {"mixbus", 45},        {"standalone", 24},
    {"www", 35},
};

TEST(CoreApiHosts, EveryRowByNameAndById)
{
  int count = 0;
  const HostTableEntry* table = GetHostTable(count);
  // Row counts must agree before the loop indexes both arrays, so a row added on only one side
  // stops the test here.
  ASSERT_EQ(count, static_cast<int>(sizeof(kExpectedHosts) / sizeof(kExpectedHosts[0])));
  for (int i = 0; i < count; ++i)
  {
    const HostRow& row = kExpectedHosts[i];
    SCOPED_TRACE(row.text);
    EXPECT_STREQ(table[i].text, row.text);
    EXPECT_EQ(table[i].id, row.code);
    EXPECT_EQ(HostIdFromName(row.text), row.code);
    EXPECT_STREQ(HostTextFromId(row.code), row.text);

    // Any letter case, anywhere in a longer name.
    std::string upper = "Vendor ";
    // Only ASCII letters are upper-cased, so "blue cat's vst host" keeps its apostrophe and spaces
    // inside "Vendor ... 12.1 (x64)".
    for (const char* p = row.text; *p; ++p)
      upper += (*p >= 'a' && *p <= 'z') ? static_cast<char>(*p - 'a' + 'A') : *p;
    upper += " 12.1 (x64)";
    EXPECT_EQ(HostIdFromName(upper.c_str()), row.code);
  }
}

TEST(CoreApiHosts, SearchOrderAndUnknownNames)
{
  // "wavelab elements" comes before "wavelab" in the table, so the longer text is found first;
  // "WaveLab Pro 11" lacks "elements" and falls through to the plain row.
  const HostRow cases[] = {
      {"Steinberg WaveLab Elements 11", kHostWaveLabElements},
      {"WaveLab Pro 11", kHostWaveLab},
      {"Ableton Live 11", kHostLive},
      {"Deliverance", kHostLive},           // "live" inside a longer word
      {"REAPER live edition", kHostReaper}, // the earlier row wins
      {"Standalone", kHostStandalone},
      {"www.example.org host", kHostWWW},
      {"Some Unknown DAW", kHostUnknown},
      {"", kHostUnknown},
  };
  for (const HostRow& c : cases)
    EXPECT_EQ(HostIdFromName(c.text), c.code) << c.text;
  EXPECT_EQ(HostIdFromName(nullptr), kHostUnknown);
  EXPECT_STREQ(HostTextFromId(kHostUnknown), "");
  EXPECT_STREQ(HostTextFromId(1000), "");

  // Only the first 255 characters of a name are searched.
  const std::string longName = std::string(255, 'x') + "reaper";
  // 255 'x' push "reaper" to index 255, just past the searched part; with 249 'x' the name is
  // exactly 255 long and ends in "reaper".
  EXPECT_EQ(HostIdFromName(longName.c_str()), kHostUnknown);
  const std::string justFits = std::string(249, 'x') + "reaper";
  EXPECT_EQ(HostIdFromName(justFits.c_str()), kHostReaper);
}

} // namespace
} // namespace plugkit
