// The settings file keeps exactly the buffer sizes the Preferences dialog offers, in its order:
// a size the dialog could set is never turned back to the default at the next start.

#ifdef _WIN32

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "plugkit/APP/AppSettings.h"
#include "plugkit/APP/win/AppDialogs.h"

namespace apptest {
namespace {

TEST(AppSettingsChoices, TheFileKeepsEveryBufferSizePreferencesOffers)
{
  using plugkit::AppSettings;
  ASSERT_EQ(std::size(AppSettings::kBufferSizes), static_cast<size_t>(plugkit::kNumBufferSizeChoices));
  for (int i = 0; i < plugkit::kNumBufferSizeChoices; ++i)
    EXPECT_EQ(std::to_string(AppSettings::kBufferSizes[i]), plugkit::kBufferSizeChoices[i]);
}

} // namespace
} // namespace apptest

#endif // _WIN32
