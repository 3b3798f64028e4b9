/*
 * Checks the result-code helpers and the global host services. Each code in the table must map to
 * its name, with -20029, -20047 and 1 giving a placeholder. Error texts append the number in
 * parentheses, and exception messages add function and line only when given. AAX_CheckedResult
 * throws on any code that is neither success nor accepted, and traces the throw through installed
 * services. The host-services checks install services from fake hosts offering different interface
 * versions and observe which calls reach the host and what each returns.
 */
#include <gtest/gtest.h>

#include "tests/hosts/aax/host/FakeHost.h"
#include "aax-library/AAX_CGlobalHostServices.h"
#include "aax-library/AAX_HostIds.h"
#include "aax-library/AAX_Result.h"
#include "tests/aax/aax_fixture.h"

TEST(AaxResult, EveryCodeHasItsName)
{
  const struct
  {
    AAX_Result code;
    const char* name;
  } cases[] = {
      {0, "AAX_SUCCESS"},
      {-20001, "AAX_ERROR_INVALID_PARAMETER_ID"},
      {-20002, "AAX_ERROR_INVALID_STRING_CONVERSION"},
      {-20003, "AAX_ERROR_INVALID_METER_INDEX"},
      {-20004, "AAX_ERROR_NULL_OBJECT"},
      {-20005, "AAX_ERROR_OLDER_VERSION"},
      {-20006, "AAX_ERROR_INVALID_CHUNK_INDEX"},
      {-20007, "AAX_ERROR_INVALID_CHUNK_ID"},
      {-20008, "AAX_ERROR_INCORRECT_CHUNK_SIZE"},
      {-20009, "AAX_ERROR_UNIMPLEMENTED"},
      {-20010, "AAX_ERROR_INVALID_PARAMETER_INDEX"},
      {-20011, "AAX_ERROR_NOT_INITIALIZED"},
      {-20012, "AAX_ERROR_ACF_ERROR"},
      {-20013, "AAX_ERROR_INVALID_METER_TYPE"},
      {-20014, "AAX_ERROR_CONTEXT_ALREADY_HAS_METERS"},
      {-20015, "AAX_ERROR_NULL_COMPONENT"},
      {-20016, "AAX_ERROR_PORT_ID_OUT_OF_RANGE"},
      {-20017, "AAX_ERROR_FIELD_TYPE_DOES_NOT_SUPPORT_DIRECT_ACCESS"},
      {-20018, "AAX_ERROR_DIRECT_ACCESS_OUT_OF_BOUNDS"},
      {-20019, "AAX_ERROR_FIFO_FULL"},
      {-20020, "AAX_ERROR_INITIALIZING_PACKET_STREAM_THREAD"},
      {-20021, "AAX_ERROR_POST_PACKET_FAILED"},
      {-20022, "AAX_RESULT_PACKET_STREAM_NOT_EMPTY"},
      {-20023, "AAX_RESULT_ADD_FIELD_UNSUPPORTED_FIELD_TYPE"},
      {-20024, "AAX_ERROR_MIXER_THREAD_FALLING_BEHIND"},
      {-20025, "AAX_ERROR_INVALID_FIELD_INDEX"},
      {-20026, "AAX_ERROR_MALFORMED_CHUNK"},
      {-20027, "AAX_ERROR_TOD_BEHIND"},
      {-20028, "AAX_RESULT_NEW_PACKET_POSTED"},
      {-20029, "<unknown error code>"},
      {-20030, "AAX_ERROR_PLUGIN_NULL_PARAMETER"},
      {-20031, "AAX_ERROR_NOTIFICATION_FAILED"},
      {-20032, "AAX_ERROR_INVALID_VIEW_SIZE"},
      {-20033, "AAX_ERROR_SIGNED_INT_OVERFLOW"},
      {-20034, "AAX_ERROR_NO_COMPONENTS"},
      {-20035, "AAX_ERROR_DUPLICATE_EFFECT_ID"},
      {-20036, "AAX_ERROR_DUPLICATE_TYPE_ID"},
      {-20037, "AAX_ERROR_EMPTY_EFFECT_NAME"},
      {-20038, "AAX_ERROR_UNKNOWN_PLUGIN"},
      {-20039, "AAX_ERROR_PROPERTY_UNDEFINED"},
      {-20040, "AAX_ERROR_INVALID_PATH"},
      {-20041, "AAX_ERROR_UNKNOWN_ID"},
      {-20042, "AAX_ERROR_UNKNOWN_EXCEPTION"},
      {-20043, "AAX_ERROR_INVALID_ARGUMENT"},
      {-20044, "AAX_ERROR_NULL_ARGUMENT"},
      {-20045, "AAX_ERROR_INVALID_INTERNAL_DATA"},
      {-20046, "AAX_ERROR_ARGUMENT_BUFFER_OVERFLOW"},
      {-20047, "<unknown error code>"},
      {1, "<unknown error code>"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AAX_ResultCodeName(c.code), c.name) << c.code;
}

TEST(AaxResult, ErrorTextsAndExceptionTexts)
{
  EXPECT_EQ(AAX_ResultErrorText(-20004), "AAX_ERROR_NULL_OBJECT (-20004)");
  EXPECT_EQ(AAX_ResultErrorText(0), "AAX_SUCCESS (0)");
  EXPECT_EQ(AAX_ResultErrorText(7), "<unknown error code> (7)");
  // Empty function and line texts are left out entirely.
  EXPECT_EQ(AAX_FormatExceptionMessage("m", "", ""), "m");
  EXPECT_EQ(AAX_FormatExceptionMessage("m", "f", ""), "m func:f");
  EXPECT_EQ(AAX_FormatExceptionMessage("m", "f", "12"), "m func:f line:12");
  EXPECT_EQ(AAX_FormatExceptionMessage("m", "", "12"), "m line:12");

  // The exception's text is the code's name followed by its number.
  AAX::Exception::ResultError e(-20009);
  EXPECT_EQ(e.Result(), -20009);
  EXPECT_EQ(e.What(), "AAX_ERROR_UNIMPLEMENTED (-20009)");
  // A copy for a throw takes the texts over.
  AAX::Exception::ResultError copy(e);
  EXPECT_EQ(copy.What(), "AAX_ERROR_UNIMPLEMENTED (-20009)");
  EXPECT_EQ(e.What(), "");
}

TEST(AaxResult, CheckedResultThrowsAndTraces)
{
  AAX_CheckedResult ok(0);
  EXPECT_EQ(ok.Value(), 0);

  // Without host services: silent, still thrown.
  AAX_CheckedResult r;
  try
  {
    r = -20009;
    FAIL() << "no throw";
  }
  catch (const AAX::Exception::ResultError& e)
  {
    EXPECT_EQ(e.Result(), -20009);
    EXPECT_EQ(e.What(), "AAX_ERROR_UNIMPLEMENTED (-20009)");
  }
  // The throwing assignment leaves the stored value at 0, while LastFailure keeps -20009.
  EXPECT_EQ(r.Value(), 0);
  EXPECT_EQ(r.LastFailure(), -20009);

  aaxtest::InstalledHostServices services({"HostServicesV1", "HostServicesV2", "HostServicesV3"});
  // With services installed, the same throw also posts one trace at priority 0x04000000 naming the
  // code.
  EXPECT_THROW(AAX_CheckedResult(-20004), AAX::Exception::ResultError);
  ASSERT_EQ(services.host.traces.size(), 1u);
  EXPECT_EQ(services.host.traces[0].priority, 0x04000000u);
  EXPECT_EQ(services.host.traces[0].text, "AAX_CheckedResult - throwing AAX_ERROR_NULL_OBJECT (-20004)");

  AAX_CheckedResult accepting;
  // An accepted code is stored without throwing, until the accepted set is reset.
  accepting.AddAcceptedResult(-20009);
  EXPECT_NO_THROW(accepting = -20009);
  accepting.ResetAcceptedResults();
  EXPECT_THROW(accepting = -20009, AAX::Exception::ResultError);
}

TEST(AaxHostServices, WithoutServicesEverythingIsDropped)
{
  // InstalledHostServices uninstalls on scope exit, so nothing is installed here and each post
  // returns 0.
  EXPECT_EQ(AAX_CGlobalHostServices::Get(), nullptr);
  EXPECT_EQ(AAX_CGlobalHostServices::PostTrace(1, "x %d", 1), 0);
  EXPECT_EQ(AAX_CGlobalHostServices::PostDualPriorityTrace(1, 2, "x"), 0);
  EXPECT_EQ(AAX_CGlobalHostServices::ReportFailedAssertion("f", 1, "c", 1), 0);
}

TEST(AaxHostServices, VersionsDecideWhatReachesTheHost)
{
  {
    aaxtest::InstalledHostServices s({"HostServicesV3"});
    // The first version's slot is missing as an interface of its own: -20004.
    EXPECT_EQ(AAX_CGlobalHostServices::PostTrace(5, "gone"), -20004);
    // Assertions reach the host through the third version with file, line, condition and flags
    // intact.
    EXPECT_EQ(AAX_CGlobalHostServices::ReportFailedAssertion("file.cpp", 12, "a == b", 1), 0);
    ASSERT_EQ(s.host.assertions.size(), 1u);
    EXPECT_EQ(s.host.assertions[0].file, "file.cpp");
    EXPECT_EQ(s.host.assertions[0].line, 12);
    EXPECT_EQ(s.host.assertions[0].condition, "a == b");
    EXPECT_EQ(s.host.assertions[0].flags, 1);
  }
  {
    aaxtest::InstalledHostServices s({"HostServicesV1"});
    // The host's answer to slot 4 is set to 17, and PostTrace returns it after expanding the
    // format.
    s.host.SetResult("HostServicesV1", 4, 17);
    EXPECT_EQ(AAX_CGlobalHostServices::PostTrace(0x10, "value %d of %s", 3, "x"), 17);
    ASSERT_EQ(s.host.CountCalls("HostServicesV1", 4), 1u);
    EXPECT_EQ(s.host.CallsTo("HostServicesV1", 4)[0].args[1].text, "value 3 of x");
    // With only the first version, the dual trace answers -20009 and the assertion report -20004.
    EXPECT_EQ(AAX_CGlobalHostServices::PostDualPriorityTrace(1, 2, "x"), -20009);
    EXPECT_EQ(AAX_CGlobalHostServices::ReportFailedAssertion("f", 1, "c", 1), -20004);
  }
  {
    aaxtest::InstalledHostServices s({"HostServicesV1", "HostServicesV2"});
    EXPECT_EQ(AAX_CGlobalHostServices::PostDualPriorityTrace(3, 4, "%s", "dual"), 0);
    ASSERT_EQ(s.host.traces.size(), 1u);
    // Adding the second version lets the dual trace through with its stack priority 4.
    EXPECT_TRUE(s.host.traces[0].dual);
    EXPECT_EQ(s.host.traces[0].stackPriority, 4u);
    // A text longer than the buffer is cut, never written past it.
    const std::string longText(2000, 'x');
    EXPECT_EQ(AAX_CGlobalHostServices::PostTrace(1, "%s", longText.c_str()), 0);
    EXPECT_EQ(s.host.traces.back().text.size(), 511u);
  }
  // Leaving each scope removed its services again.
  EXPECT_EQ(AAX_CGlobalHostServices::Get(), nullptr);
}

TEST(AaxHostServices, InstallOnlyReplacesWhenTheRuleSays)
{
  aaxhost::FakeHost host;
  host.DefineClass(aaxtest::Id(aaxhost::ids::HostServicesClass), "services", {"HostServicesV1"});
  aaxhost::FakeObject& a = host.Make("host", {"ComponentFactory"});
  AAX_CGlobalHostServices::Install(aaxtest::Unknown(a));
  AAX_VHostServices* first = AAX_CGlobalHostServices::Get();
  ASSERT_NE(first, nullptr);
  // Installing from the same object keeps the first wrapper; installing null clears it, and a
  // second null leaves it cleared.
  AAX_CGlobalHostServices::Install(aaxtest::Unknown(a));
  EXPECT_EQ(AAX_CGlobalHostServices::Get(), first);
  AAX_CGlobalHostServices::Install(nullptr);
  EXPECT_EQ(AAX_CGlobalHostServices::Get(), nullptr);
  AAX_CGlobalHostServices::Install(nullptr);
  EXPECT_EQ(AAX_CGlobalHostServices::Get(), nullptr);
}

TEST(AaxHostServices, FactoryAnsweringWithoutPointerThrows)
{
  aaxhost::FakeHost host;
  aaxhost::FakeObject& a = host.Make("host");
  // The factory query answers 0 but hands back no pointer, so building the services wrapper throws
  // an ACFRESULT.
  a.AnswerEmpty(aaxhost::ids::ComponentFactory, 0);
  EXPECT_THROW(AAX_VHostServices services(aaxtest::Unknown(a)), ACFRESULT);
  try
  {
    AAX_VHostServices services(aaxtest::Unknown(a));
  }
  catch (ACFRESULT code)
  {
    // The thrown code is compared as its unsigned 32-bit pattern.
    EXPECT_EQ(static_cast<uint32_t>(code), 0x80000005u);
  }
}
