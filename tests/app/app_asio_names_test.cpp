// The names ASIO drivers are listed under: each fits in 31 bytes and stands for one driver, and
// a name that fits and is not taken is kept exactly (a saved name still finds its driver).

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "plugkit/APP/rt/asio/AsioDriverNames.h"

namespace {

using Names = std::vector<std::string>;

TEST(AsioDriverNames, EveryListedNameFitsAndIsUniqueKeepingTheNamesThatAlreadyWere)
{
  struct Case
  {
    const char* what;
    Names registered;
    Names listed;
  };
  const std::string shared = "Plugkit Test ASIO Driver Number"; // 31 bytes
  // 26 bytes, then a two-byte letter across the 27 bytes left beside " (2)".
  const std::string umlaut = "Plugkit Test ASIO Driver N\xC3\x9C";
  const Case cases[] = {
      {"distinct names that fit", {"Alpha", "Beta"}, {"Alpha", "Beta"}},
      {"one long name", {shared + " One"}, {shared}},
      {"two long names sharing 31 bytes",
       {shared + " One", shared + " Two"},
       {shared, "Plugkit Test ASIO Driver Nu (2)"}},
      {"three of them",
       {shared + " One", shared + " Two", shared + " Three"},
       {shared, "Plugkit Test ASIO Driver Nu (2)", "Plugkit Test ASIO Driver Nu (3)"}},
      {"a long name and the same name that fits",
       {shared + " One", shared},
       {shared, "Plugkit Test ASIO Driver Nu (2)"}},
      {"two equal short names", {"Same", "Same"}, {"Same", "Same (2)"}},
      {"a number another driver already has, later in the list",
       {"Same", "Same", "Same (2)"},
       {"Same", "Same (3)", "Same (2)"}},
      {"a cut inside a character",
       {umlaut + "ber One", umlaut + "ber Two"},
       {umlaut + "ber", "Plugkit Test ASIO Driver N (2)"}},
      {"no drivers", {}, {}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    const Names listed = plugkit::asio::UniqueDriverNames(c.registered, 31);
    EXPECT_EQ(listed, c.listed);
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()).size(), listed.size());
    for (const std::string& name : listed)
      EXPECT_LE(name.size(), 31u) << name;
  }
}

} // namespace
