// Compares every design of the filter layer with references computed by scipy at build time
// (dsp_filters_reference.py): complex frequency response and poles.

#include <gtest/gtest.h>

#include <fstream>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "dsp/filters/Filters.h"
#include "tests/dsp/dsp_filters_util.h"

using namespace plugkit::filters;
using dsptest::Complex;

namespace {

// One parsed line of the reference file: the design kind, its numeric parameters, the expected
// poles, and frequency/response pairs. The raw line is kept for the trace messages.
struct RefCase
{
  std::string line;
  std::string kind;
  std::vector<double> params;
  std::vector<Complex> poles;
  std::vector<double> freqs;
  std::vector<Complex> resp;
};

// Reads "case <kind> <params> ; poles <n> <re im>... ; resp <n> <f re im>...". It returns false as
// soon as a keyword or number is missing. A non-numeric parameter token makes std::stod throw
// instead.
bool ParseCase(const std::string& line, RefCase& c)
{
  std::istringstream in(line);
  // Uses the classic locale so decimal points parse the same whatever the process locale is.
  in.imbue(std::locale::classic());
  std::string tok;
  c.line = line;
  if (!(in >> tok) || tok != "case" || !(in >> c.kind))
    return false;
  // Parameters are taken until the ";" that opens the poles part.
  while (in >> tok && tok != ";")
    c.params.push_back(std::stod(tok));
  int n = 0;
  if (!(in >> tok) || tok != "poles" || !(in >> n))
    return false;
  for (int i = 0; i < n; ++i)
  {
    double re, im;
    if (!(in >> re >> im))
      return false;
    c.poles.emplace_back(re, im);
  }
  if (!(in >> tok) || tok != ";" || !(in >> tok) || tok != "resp" || !(in >> n))
    return false;
  for (int i = 0; i < n; ++i)
  {
    double f, re, im;
    if (!(in >> f >> re >> im))
      return false;
    c.freqs.push_back(f);
    c.resp.emplace_back(re, im);
  }
  return true;
}

// Each unreadable line records a non-fatal failure and is skipped. A missing file yields no cases,
// which the test's size check then reports.
std::vector<RefCase> LoadCases()
{
  std::vector<RefCase> cases;
  std::ifstream file(std::string(PLUGKIT_BINARY_DIR) + "/dsp_filter_reference.txt");
  std::string line;
  while (std::getline(file, line))
  {
    RefCase c;
    if (ParseCase(line, c))
      cases.push_back(c);
    else
      ADD_FAILURE() << "unreadable reference line: " << line.substr(0, 80);
  }
  return cases;
}

// Builds the filter of a reference case into a cascade big enough for any of them.
bool Design(const RefCase& c, Cascade<8, 1>& out)
{
  // Holds up to eight sections. The cascade designers return how many they filled, and the RBJ
  // kinds add exactly one.
  BiquadCoeffs s[8];
  int n = 0;
  const std::vector<double>& p = c.params;
  if (c.kind == "butter_lp")
    n = DesignButterworthLowPass(static_cast<int>(p[0]), p[1], s, 8);
  else if (c.kind == "butter_hp")
    n = DesignButterworthHighPass(static_cast<int>(p[0]), p[1], s, 8);
  else if (c.kind == "cheby2_lp")
    n = DesignChebyIILowPass(static_cast<int>(p[0]), p[1], p[2], s, 8);
  else if (c.kind == "rbj_lp")
    s[n++] = DesignRbjLowPass(p[0], p[1]);
  else if (c.kind == "rbj_ap")
    s[n++] = DesignRbjAllPass(p[0], p[1]);
  else if (c.kind == "rbj_peak")
    s[n++] = DesignRbjPeaking(p[0], p[1], p[2]);
  else if (c.kind == "rbj_hs")
    s[n++] = DesignRbjHighShelf(p[0], p[1], p[2]);
  else
    return false;
  out.SetStages(s, n);
  return true;
}

} // namespace

TEST(FilterReference, ResponsesAndPolesMatchScipy)
{
  const std::vector<RefCase> cases = LoadCases();
  ASSERT_GT(cases.size(), 100u) << "reference file missing in " << PLUGKIT_BINARY_DIR;
  for (const RefCase& c : cases)
  {
    SCOPED_TRACE(c.line.substr(0, 60));
    Cascade<8, 1> filter;
    ASSERT_TRUE(Design(c, filter));

    for (size_t i = 0; i < c.freqs.size(); ++i)
    {
      const Complex h = dsptest::Response(filter, c.freqs[i]);
      // The tolerance is mostly relative. For example, |resp| = 0.5 gives 1e-9 + 5e-7, and near a
      // zero of the response the 1e-9 floor dominates.
      const double tol = 1e-9 + 1e-6 * std::abs(c.resp[i]);
      EXPECT_LE(std::abs(h - c.resp[i]), tol) << "at f = " << c.freqs[i];
    }

    std::vector<Complex> poles;
    for (int i = 0; i < filter.GetNumStages(); ++i)
      dsptest::AppendPoles(filter.GetStage(i), poles);
    // Poles are matched by nearest distance rather than by order, so the counts must agree first.
    ASSERT_EQ(poles.size(), c.poles.size());
    for (const Complex& ref : c.poles)
    {
      double best = 1e9;
      for (const Complex& p : poles)
        best = std::min(best, std::abs(p - ref));
      EXPECT_LT(best, 1e-7) << "pole " << ref;
      // The reference poles themselves must lie inside the unit circle.
      EXPECT_LT(std::abs(ref), 1.0);
    }
  }
}
