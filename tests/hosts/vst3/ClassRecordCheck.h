#pragma once
// The factory and class record every plug-in module made by our wrapper shows a host: the
// same flags, category, version texts and class-id layout, with the product's own names.
#include <gtest/gtest.h>

#include <cstring>

#include "pluginterfaces/base/ipluginbase.h"

namespace vst3host {

inline void ExpectClassRecord(Steinberg::IPluginFactory* factory, const char* vendor, const char* name,
                              const Steinberg::uint8 (&classId)[16])
{
  using namespace Steinberg;
  PFactoryInfo finfo;
  ASSERT_EQ(factory->getFactoryInfo(&finfo), kResultOk);
  EXPECT_STREQ(finfo.vendor, vendor);
  EXPECT_EQ(finfo.flags, 16);
  ASSERT_EQ(factory->countClasses(), 1);

  IPluginFactory2* f2 = nullptr;
  ASSERT_EQ(factory->queryInterface(IPluginFactory2::iid, reinterpret_cast<void**>(&f2)), kResultOk);
  PClassInfo2 info;
  ASSERT_EQ(f2->getClassInfo2(0, &info), kResultOk);
  EXPECT_EQ(std::memcmp(info.cid, classId, 16), 0);
  EXPECT_EQ(info.cardinality, 0x7FFFFFFF);
  EXPECT_STREQ(info.category, "Audio Module Class");
  EXPECT_STREQ(info.name, name);
  EXPECT_EQ(info.classFlags, 2u);
  EXPECT_STREQ(info.subCategories, "Fx");
  EXPECT_STREQ(info.vendor, "");
  EXPECT_STREQ(info.version, "1.0.2");
  EXPECT_STREQ(info.sdkVersion, "VST 3.6.13");
  EXPECT_EQ(f2->getClassInfo2(1, &info), kInvalidArgument);
  f2->release();
}

} // namespace vst3host
