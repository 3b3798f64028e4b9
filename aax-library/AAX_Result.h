#pragma once

// Result codes of the AAX library and of the host interfaces, the library's
// exception types and the checked result that turns a refused code into one.

#include <cstdint>
#include <set>
#include <string>

typedef int32_t AAX_Result;

enum : AAX_Result
{
  AAX_SUCCESS = 0,
  AAX_ERROR_INVALID_PARAMETER_ID = -20001,
  AAX_ERROR_INVALID_STRING_CONVERSION = -20002,
  AAX_ERROR_INVALID_METER_INDEX = -20003,
  AAX_ERROR_NULL_OBJECT = -20004,
  AAX_ERROR_OLDER_VERSION = -20005,
  AAX_ERROR_INVALID_CHUNK_INDEX = -20006,
  AAX_ERROR_INVALID_CHUNK_ID = -20007,
  AAX_ERROR_INCORRECT_CHUNK_SIZE = -20008,
  AAX_ERROR_UNIMPLEMENTED = -20009,
  AAX_ERROR_INVALID_PARAMETER_INDEX = -20010,
  AAX_ERROR_NOT_INITIALIZED = -20011,
  AAX_ERROR_ACF_ERROR = -20012,
  AAX_ERROR_INVALID_METER_TYPE = -20013,
  AAX_ERROR_CONTEXT_ALREADY_HAS_METERS = -20014,
  AAX_ERROR_NULL_COMPONENT = -20015,
  AAX_ERROR_PORT_ID_OUT_OF_RANGE = -20016,
  AAX_ERROR_FIELD_TYPE_DOES_NOT_SUPPORT_DIRECT_ACCESS = -20017,
  AAX_ERROR_DIRECT_ACCESS_OUT_OF_BOUNDS = -20018,
  AAX_ERROR_FIFO_FULL = -20019,
  AAX_ERROR_INITIALIZING_PACKET_STREAM_THREAD = -20020,
  AAX_ERROR_POST_PACKET_FAILED = -20021,
  AAX_RESULT_PACKET_STREAM_NOT_EMPTY = -20022,
  AAX_RESULT_ADD_FIELD_UNSUPPORTED_FIELD_TYPE = -20023,
  AAX_ERROR_MIXER_THREAD_FALLING_BEHIND = -20024,
  AAX_ERROR_INVALID_FIELD_INDEX = -20025,
  AAX_ERROR_MALFORMED_CHUNK = -20026,
  AAX_ERROR_TOD_BEHIND = -20027,
  AAX_RESULT_NEW_PACKET_POSTED = -20028,
  AAX_ERROR_PLUGIN_NULL_PARAMETER = -20030,
  AAX_ERROR_NOTIFICATION_FAILED = -20031,
  AAX_ERROR_INVALID_VIEW_SIZE = -20032,
  AAX_ERROR_SIGNED_INT_OVERFLOW = -20033,
  AAX_ERROR_NO_COMPONENTS = -20034,
  AAX_ERROR_DUPLICATE_EFFECT_ID = -20035,
  AAX_ERROR_DUPLICATE_TYPE_ID = -20036,
  AAX_ERROR_EMPTY_EFFECT_NAME = -20037,
  AAX_ERROR_UNKNOWN_PLUGIN = -20038,
  AAX_ERROR_PROPERTY_UNDEFINED = -20039,
  AAX_ERROR_INVALID_PATH = -20040,
  AAX_ERROR_UNKNOWN_ID = -20041,
  AAX_ERROR_UNKNOWN_EXCEPTION = -20042,
  AAX_ERROR_INVALID_ARGUMENT = -20043,
  AAX_ERROR_NULL_ARGUMENT = -20044,
  AAX_ERROR_INVALID_INTERNAL_DATA = -20045,
  AAX_ERROR_ARGUMENT_BUFFER_OVERFLOW = -20046,
};

// The two patterns of the interface layer, as signed values.
constexpr int32_t ACF_E_NOINTERFACE = static_cast<int32_t>(0x80000004u);
constexpr int32_t ACF_E_UNEXPECTED = static_cast<int32_t>(0x8000FFFFu);
// Thrown by an interface holder: a query on a null object, and an empty holder's access.
constexpr int32_t ACF_E_INVALIDARG = static_cast<int32_t>(0x80000003u);
constexpr int32_t ACF_E_POINTER = static_cast<int32_t>(0x80000005u);

// The constant's name, or "<unknown error code>".
std::string AAX_ResultCodeName(AAX_Result result);
// "NAME (code)"
std::string AAX_ResultErrorText(AAX_Result result);
// message [" func:" function] [" line:" line]
std::string AAX_FormatExceptionMessage(const std::string& message, const std::string& function,
                                       const std::string& line);

namespace AAX {
namespace Exception {

class Any
{
public:
  explicit Any(const std::string& message);
  virtual ~Any() = default;
  // A copy made for a throw takes the texts over and leaves the source empty.
  Any(const Any& other);
  Any& operator=(const Any& other);
  Any(Any&&) = default;
  Any& operator=(Any&&) = default;

  const std::string& What() const { return mWhatText; }
  const std::string& Message() const { return mMessage; }

protected:
  mutable std::string mMessage;
  mutable std::string mFunctionText;
  mutable std::string mLineText;
  mutable std::string mWhatText;
};

class ResultError : public Any
{
public:
  explicit ResultError(AAX_Result result);
  AAX_Result Result() const { return mResultCode; }

private:
  AAX_Result mResultCode;
};

} // namespace Exception
} // namespace AAX

// A result that throws ResultError whenever it holds a code not accepted.
class AAX_CheckedResult
{
public:
  AAX_CheckedResult();
  AAX_CheckedResult(AAX_Result result);
  AAX_CheckedResult& operator=(AAX_Result result);

  void AddAcceptedResult(AAX_Result result) { mAccepted.insert(result); }
  void ResetAcceptedResults();
  void Check();

  AAX_Result Value() const { return mValue; }
  AAX_Result LastFailure() const { return mLastFailure; }
  operator AAX_Result() const { return mValue; }

private:
  AAX_Result mValue = AAX_SUCCESS;
  AAX_Result mLastFailure = AAX_SUCCESS;
  std::set<AAX_Result> mAccepted{AAX_SUCCESS};
};
