/*
 * Each listed parameter is run through the hostile values, whose text, plain conversion and stored
 * value must match the same calls made with the clamped value; then through the texts, of which
 * only accepted ones are checked. Then every id in unknownIds must be refused by the calls that
 * report a result and must still convert to finite numbers. Gtest assertions report the failures,
 * and an ASSERT on a parameter's info ends the whole check early.
 */
#pragma once
// What a hostile host's values must meet at every controller parameter: normalized values out
// of 0..1, huge, infinite or NaN, and texts that are no number. Each call answers (no exception
// reaches the host), a value is taken as if clamped to 0..1 (NaN as the parameter's default),
// and every value handed back is a usable normalized or plain value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "pluginterfaces/vst/ivsteditcontroller.h"

namespace vst3host {

inline void ExpectHostValuesClamped(Steinberg::Vst::IEditController* ec,
                                    const std::vector<Steinberg::Vst::ParamID>& unknownIds)
{
  using namespace Steinberg;
  using namespace Steinberg::Vst;
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Below 0, above 1, the extremes of a double, NaN and both infinities.
  const double hostile[] = {-0.5, -1.0, 2.0, 1e300, -1e300, nan, inf, -inf};
  // Empty text, words, spellings of NaN and infinity, numbers beyond a double's range, a long
  // digit run, a negative, and 127 nines, the most a String128 holds with its terminating zero.
  const std::u16string texts[] = {u"",
                                  u"abc",
                                  u"nan",
                                  u"inf",
                                  u"-inf",
                                  u"1e999",
                                  u"-1e999",
                                  u"99999999999999",
                                  u"-5",
                                  u"on",
                                  std::u16string(127, u'9')};

  auto asText = [&](ParamID id, double value) {
    // Zeroed so the conversion below stops at the first unit even when the call writes nothing.
    String128 text = {};
    EXPECT_EQ(ec->getParamStringByValue(id, value, text), kResultTrue) << id << " " << value;
    return std::u16string(reinterpret_cast<const char16_t*>(text));
  };

  for (int32 index = 0; index < ec->getParameterCount(); ++index)
  {
    ParameterInfo info = {};
    ASSERT_EQ(ec->getParameterInfo(index, info), kResultTrue);
    const ParamID id = info.id;
    const double def = info.defaultNormalizedValue;
    for (double v : hostile)
    {
      SCOPED_TRACE(::testing::Message() << "id " << id << ", value " << v);
      // For example -0.5, -1e300 and -inf become 0.0; 2.0, 1e300 and inf become 1.0; NaN becomes
      // the parameter's default.
      const double clamped = std::isnan(v) ? def : std::min(1.0, std::max(0.0, v));
      EXPECT_EQ(asText(id, v), asText(id, clamped));
      const double plain = ec->normalizedParamToPlain(id, v);
      EXPECT_TRUE(std::isfinite(plain));
      // Exact equality: the hostile value must give the very plain value the clamped one gives,
      // not a near one.
      EXPECT_EQ(plain, ec->normalizedParamToPlain(id, clamped));
      // The hostile number is fed here as a plain value, and even then the result must lie in
      // 0..1.
      const double normalized = ec->plainParamToNormalized(id, v);
      EXPECT_TRUE(normalized >= 0.0 && normalized <= 1.0) << normalized;
      EXPECT_EQ(ec->setParamNormalized(id, v), kResultOk);
      // The stored value must equal the clamped one exactly, so NaN must store the default.
      EXPECT_EQ(ec->getParamNormalized(id), clamped);
    }
    for (const std::u16string& text : texts)
    {
      std::u16string copy = text;
      // Out of range on purpose, so a call that reports success without writing a value fails the
      // check below.
      ParamValue value = -7.0;
      // A copy because the call takes a non-const pointer; for the empty text, &copy[0] points at
      // the terminating zero.
      const tresult result = ec->getParamValueByString(id, reinterpret_cast<TChar*>(&copy[0]), value);
      // A refusal is allowed; only an accepted text must give a normalized value.
      if (result == kResultTrue)
      {
        EXPECT_TRUE(value >= 0.0 && value <= 1.0) << "id " << id << ": " << value;
      }
    }
    // Leaves each parameter at its default after the hostile set calls.
    ec->setParamNormalized(id, def);
  }

  for (ParamID id : unknownIds)
    for (double v : hostile)
    {
      SCOPED_TRACE(::testing::Message() << "unknown id " << id << ", value " << v);
      String128 text = {};
      // Unknown ids: text and set calls must answer kResultFalse, while the two conversions only
      // have to stay finite.
      EXPECT_EQ(ec->getParamStringByValue(id, v, text), kResultFalse);
      EXPECT_TRUE(std::isfinite(ec->normalizedParamToPlain(id, v)));
      EXPECT_TRUE(std::isfinite(ec->plainParamToNormalized(id, v)));
      EXPECT_EQ(ec->setParamNormalized(id, v), kResultFalse);
      std::u16string copy = u"0.5";
      ParamValue value = 0.0;
      EXPECT_EQ(ec->getParamValueByString(id, reinterpret_cast<TChar*>(&copy[0]), value), kResultFalse);
    }
}

} // namespace vst3host
