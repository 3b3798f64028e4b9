/*
 * Turns result codes into names and messages, and implements the library's exception types and the
 * checked result. A code's name comes from a table built by stringizing each constant, so the
 * table and the enum in AAX_Result.h must list the same constants; a code missing from the table
 * prints as unknown. ResultError builds its text from that name. AAX_CheckedResult::Check throws
 * it, after tracing through the global host services, whenever it holds a code outside its
 * accepted set.
 */
#include "aax-library/AAX_Result.h"

#include <cstdio>
#include <utility>

#include "aax-library/AAX_CGlobalHostServices.h"

namespace {

struct CodeName
{
  AAX_Result code;
  const char* name;
};

// Stringizes its argument, so AAX_CODE_NAME(AAX_SUCCESS) becomes {AAX_SUCCESS, "AAX_SUCCESS"} and
// each name matches its constant's spelling.
#define AAX_CODE_NAME(c)                                                                                               \
  {                                                                                                                    \
    c, #c                                                                                                              \
  }
// The enum skips -20029, so that code has no entry here and is reported as unknown.
const CodeName kCodeNames[] = {
    AAX_CODE_NAME(AAX_SUCCESS),
    AAX_CODE_NAME(AAX_ERROR_INVALID_PARAMETER_ID),
    AAX_CODE_NAME(AAX_ERROR_INVALID_STRING_CONVERSION),
    AAX_CODE_NAME(AAX_ERROR_INVALID_METER_INDEX),
    AAX_CODE_NAME(AAX_ERROR_NULL_OBJECT),
    AAX_CODE_NAME(AAX_ERROR_OLDER_VERSION),
    AAX_CODE_NAME(AAX_ERROR_INVALID_CHUNK_INDEX),
    AAX_CODE_NAME(AAX_ERROR_INVALID_CHUNK_ID),
    AAX_CODE_NAME(AAX_ERROR_INCORRECT_CHUNK_SIZE),
    AAX_CODE_NAME(AAX_ERROR_UNIMPLEMENTED),
    AAX_CODE_NAME(AAX_ERROR_INVALID_PARAMETER_INDEX),
    AAX_CODE_NAME(AAX_ERROR_NOT_INITIALIZED),
    AAX_CODE_NAME(AAX_ERROR_ACF_ERROR),
    AAX_CODE_NAME(AAX_ERROR_INVALID_METER_TYPE),
    AAX_CODE_NAME(AAX_ERROR_CONTEXT_ALREADY_HAS_METERS),
    AAX_CODE_NAME(AAX_ERROR_NULL_COMPONENT),
    AAX_CODE_NAME(AAX_ERROR_PORT_ID_OUT_OF_RANGE),
    AAX_CODE_NAME(AAX_ERROR_FIELD_TYPE_DOES_NOT_SUPPORT_DIRECT_ACCESS),
    AAX_CODE_NAME(AAX_ERROR_DIRECT_ACCESS_OUT_OF_BOUNDS),
    AAX_CODE_NAME(AAX_ERROR_FIFO_FULL),
    AAX_CODE_NAME(AAX_ERROR_INITIALIZING_PACKET_STREAM_THREAD),
    AAX_CODE_NAME(AAX_ERROR_POST_PACKET_FAILED),
    AAX_CODE_NAME(AAX_RESULT_PACKET_STREAM_NOT_EMPTY),
    AAX_CODE_NAME(AAX_RESULT_ADD_FIELD_UNSUPPORTED_FIELD_TYPE),
    AAX_CODE_NAME(AAX_ERROR_MIXER_THREAD_FALLING_BEHIND),
    AAX_CODE_NAME(AAX_ERROR_INVALID_FIELD_INDEX),
    AAX_CODE_NAME(AAX_ERROR_MALFORMED_CHUNK),
    AAX_CODE_NAME(AAX_ERROR_TOD_BEHIND),
    AAX_CODE_NAME(AAX_RESULT_NEW_PACKET_POSTED),
    AAX_CODE_NAME(AAX_ERROR_PLUGIN_NULL_PARAMETER),
    AAX_CODE_NAME(AAX_ERROR_NOTIFICATION_FAILED),
    AAX_CODE_NAME(AAX_ERROR_INVALID_VIEW_SIZE),
    AAX_CODE_NAME(AAX_ERROR_SIGNED_INT_OVERFLOW),
    AAX_CODE_NAME(AAX_ERROR_NO_COMPONENTS),
    AAX_CODE_NAME(AAX_ERROR_DUPLICATE_EFFECT_ID),
    AAX_CODE_NAME(AAX_ERROR_DUPLICATE_TYPE_ID),
    AAX_CODE_NAME(AAX_ERROR_EMPTY_EFFECT_NAME),
    AAX_CODE_NAME(AAX_ERROR_UNKNOWN_PLUGIN),
    AAX_CODE_NAME(AAX_ERROR_PROPERTY_UNDEFINED),
    AAX_CODE_NAME(AAX_ERROR_INVALID_PATH),
    AAX_CODE_NAME(AAX_ERROR_UNKNOWN_ID),
    AAX_CODE_NAME(AAX_ERROR_UNKNOWN_EXCEPTION),
    AAX_CODE_NAME(AAX_ERROR_INVALID_ARGUMENT),
    AAX_CODE_NAME(AAX_ERROR_NULL_ARGUMENT),
    AAX_CODE_NAME(AAX_ERROR_INVALID_INTERNAL_DATA),
    AAX_CODE_NAME(AAX_ERROR_ARGUMENT_BUFFER_OVERFLOW),
};
#undef AAX_CODE_NAME

} // namespace

std::string AAX_ResultCodeName(AAX_Result result)
{
  // A linear scan returns the first entry whose code matches; any code absent from the table,
  // positive ones included, falls through to the placeholder.
  for (const CodeName& c : kCodeNames)
    if (c.code == result)
      return c.name;
  return "<unknown error code>";
}

std::string AAX_ResultErrorText(AAX_Result result)
{
  char code[32];
  // 32 bytes hold any long in decimal; for -20009 the result is "AAX_ERROR_UNIMPLEMENTED
  // (-20009)".
  std::snprintf(code, sizeof(code), "%ld", static_cast<long>(result));
  return AAX_ResultCodeName(result) + " (" + code + ")";
}

// Each part is added only when non-empty: ("bad", "Foo", "12") gives "bad func:Foo line:12", and
// empty function and line give just "bad".
std::string AAX_FormatExceptionMessage(const std::string& message, const std::string& function, const std::string& line)
{
  std::string text = message;
  if (!function.empty())
    text += " func:" + function;
  if (!line.empty())
    text += " line:" + line;
  return text;
}

namespace AAX {
namespace Exception {

// Members initialize in declaration order, so mFunctionText and mLineText are still empty when
// mWhatText is formed, and What() equals the message.
Any::Any(const std::string& message)
    : mMessage(message), mWhatText(AAX_FormatExceptionMessage(message, mFunctionText, mLineText))
{}

Any::Any(const Any& other)
    : mMessage(std::move(other.mMessage)),
      mFunctionText(std::move(other.mFunctionText)),
      mLineText(std::move(other.mLineText)),
      mWhatText(std::move(other.mWhatText))
{}

Any& Any::operator=(const Any& other)
{
  // The guard keeps self-assignment from moving a string into itself, which could lose its text.
  if (this != &other)
  {
    mMessage = std::move(other.mMessage);
    mFunctionText = std::move(other.mFunctionText);
    mLineText = std::move(other.mLineText);
    mWhatText = std::move(other.mWhatText);
  }
  return *this;
}

ResultError::ResultError(AAX_Result result) : Any(AAX_ResultErrorText(result)), mResultCode(result) {}

} // namespace Exception
} // namespace AAX

AAX_CheckedResult::AAX_CheckedResult() = default;

// Checks at once, so constructing from a refused code throws before the object can be used.
AAX_CheckedResult::AAX_CheckedResult(AAX_Result result) : mValue(result) { Check(); }

AAX_CheckedResult& AAX_CheckedResult::operator=(AAX_Result result)
{
  mValue = result;
  Check();
  return *this;
}

// Drops every code added through AddAcceptedResult and leaves only AAX_SUCCESS accepted.
void AAX_CheckedResult::ResetAcceptedResults()
{
  mAccepted.clear();
  mAccepted.insert(AAX_SUCCESS);
}

void AAX_CheckedResult::Check()
{
  if (mAccepted.count(mValue))
    return;
  // The error is formed from mValue before the reset. mLastFailure keeps the code and mValue
  // returns to AAX_SUCCESS, so the object reads as success once the throw is caught and can be
  // assigned again.
  AAX::Exception::ResultError error(mValue);
  mLastFailure = mValue;
  mValue = AAX_SUCCESS;
  AAX_CGlobalHostServices::PostTrace(0x04000000u, "AAX_CheckedResult - throwing %s", error.What().c_str());
  throw error;
}
