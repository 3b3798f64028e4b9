/*
 * Builds the function tables behind HostString and HostTransport, laid out so plug-in code built
 * for the host can call them as objects with destructors. Each slot function casts its self
 * pointer back to the struct, appends to the struct's log and reads or writes its fields, so tests
 * see which slots were reached and in what order. The tables differ per platform: Windows has one
 * deleting destructor first, other platforms have two destructor entries, matching
 * kDestructorSlots.
 */
#include "tests/hosts/aax/host/HostBoundary.h"

namespace aaxhost {
namespace {

// Table entries are stored untyped; whoever calls a slot must cast it back to the exact signature.
template <class F>
const void* Fn(F f)
{
  return reinterpret_cast<const void*>(f);
}

// --- string

HostString* S(void* self) { return static_cast<HostString*>(self); }

// Destroying frees nothing: it logs the call and bumps the test's counter when one is attached, so
// a test can count how often the plug-in destroyed a host string.
void StringDestroy(void* self)
{
  HostString* s = S(self);
  s->log.push_back("Destructor");
  if (s->destroyedFlag)
    ++*s->destroyedFlag;
}
#ifdef _WIN32
void* StringDeletingDestructor(void* self, unsigned int flags)
{
  (void)flags; // the host keeps its strings on the stack in tests: nothing is freed
  StringDestroy(self);
  return self;
}
#else
// Both destructor entries share one body, so the log shows "Destructor" whichever entry the caller
// uses.
void StringCompleteDestructor(void* self) { StringDestroy(self); }
void StringDeletingDestructorNative(void* self) { StringDestroy(self); }
#endif
uint32_t StringLength(void* self)
{
  S(self)->log.push_back("Length");
  return static_cast<uint32_t>(S(self)->text.size());
}
uint32_t StringMaxLength(void* self)
{
  S(self)->log.push_back("MaxLength");
  // A fixed capacity reported to callers; the stored text is not limited to it.
  return 1000;
}
const char* StringGet(void* self)
{
  S(self)->log.push_back("Get");
  return S(self)->text.c_str();
}
void StringSet(void* self, const char* text)
{
  S(self)->log.push_back("Set");
  // A null text is stored as the empty string.
  S(self)->text = text ? text : "";
}
void* StringAssignText(void* self, const char* text)
{
  S(self)->log.push_back("AssignText");
  S(self)->text = text ? text : "";
  return self;
}
void* StringAssignString(void* self, void* other)
{
  S(self)->log.push_back("AssignString");
  // The other string is read through its own table's Get slot, so it may be any object with this
  // layout; if it is a HostString, its log gains a "Get" as well.
  const char* text = CallSlot<const char*>(other, string_slots::kGet);
  S(self)->text = text ? text : "";
  return self;
}

#ifdef _WIN32
// Windows order: the deleting destructor, the four accessors, then the assignment from text before
// the one from another string, matching string_slots.
const void* const kStringTable[] = {
    Fn(&StringDeletingDestructor), Fn(&StringLength),      Fn(&StringMaxLength), Fn(&StringGet), Fn(&StringSet),
    Fn(&StringAssignText),         Fn(&StringAssignString)};
#else
// Elsewhere two destructor entries come first, and the assignment from another string comes before
// the one from text.
const void* const kStringTable[] = {Fn(&StringCompleteDestructor),
                                    Fn(&StringDeletingDestructorNative),
                                    Fn(&StringLength),
                                    Fn(&StringMaxLength),
                                    Fn(&StringGet),
                                    Fn(&StringSet),
                                    Fn(&StringAssignString),
                                    Fn(&StringAssignText)};
#endif

// --- transport

HostTransport* T(void* self) { return static_cast<HostTransport*>(self); }

#ifdef _WIN32
void* TransportDeletingDestructor(void* self, unsigned int)
{
  // Destructor calls are logged as operation 0.
  T(self)->log.push_back(0);
  return self;
}
#else
void TransportDestructorNative(void* self) { T(self)->log.push_back(0); }
#endif
// Operations 1 to 6 write the stored values through the caller's pointers and return the
// programmed result; the pointers must be non-null.
int32_t GetTempo(void* self, double* tempo)
{
  T(self)->log.push_back(1);
  *tempo = T(self)->tempo;
  return T(self)->result;
}
int32_t GetMeter(void* self, int32_t* n, int32_t* d)
{
  T(self)->log.push_back(2);
  *n = T(self)->numerator;
  *d = T(self)->denominator;
  return T(self)->result;
}
int32_t GetIsPlaying(void* self, bool* playing)
{
  T(self)->log.push_back(3);
  *playing = T(self)->playing;
  return T(self)->result;
}
int32_t GetTickPosition(void* self, int64_t* ticks)
{
  T(self)->log.push_back(4);
  *ticks = T(self)->ticks;
  return T(self)->result;
}
int32_t GetLoopRange(void* self, bool* looping, int64_t* start, int64_t* end)
{
  T(self)->log.push_back(5);
  *looping = T(self)->looping;
  *start = T(self)->loopStart;
  *end = T(self)->loopEnd;
  return T(self)->result;
}
int32_t GetSamplePosition(void* self, int64_t* position)
{
  T(self)->log.push_back(6);
  *position = T(self)->samplePosition;
  return T(self)->result;
}
// Operations 7 to 14 model no behaviour: each logs its number, keeps its three raw arguments in
// genericArgs and returns the programmed result.
template <int Operation>
int32_t Further(void* self, void* a, void* b, void* c)
{
  T(self)->log.push_back(Operation);
  T(self)->genericArgs.push_back({a, b, c});
  return T(self)->result;
}

#ifdef _WIN32
#define TRANSPORT_DESTRUCTORS Fn(&TransportDeletingDestructor)
#else
#define TRANSPORT_DESTRUCTORS Fn(&TransportDestructorNative), Fn(&TransportDestructorNative)
#endif
// Through TransportSlot, operation 1 (GetTempo) lands at slot 1 on Windows and at slot 2
// elsewhere, and operation 14 at slot 14 or 15.
const void* const kTransportTable[] = {
    TRANSPORT_DESTRUCTORS, Fn(&GetTempo),          Fn(&GetMeter),    Fn(&GetIsPlaying), Fn(&GetTickPosition),
    Fn(&GetLoopRange),     Fn(&GetSamplePosition), Fn(&Further<7>),  Fn(&Further<8>),   Fn(&Further<9>),
    Fn(&Further<10>),      Fn(&Further<11>),       Fn(&Further<12>), Fn(&Further<13>),  Fn(&Further<14>)};

} // namespace

void DeleteThroughTable(void* object)
{
#ifdef _WIN32
  // Slot 0 is the deleting destructor here; flag 1 asks it to free the object.
  CallSlot<void*>(object, 0, 1u);
#else
  // Slot 1 is the deleting entry of the two destructor slots.
  CallSlot<void>(object, 1);
#endif
}

// The table pointer is the first member, so a HostString pointer can be passed where the plug-in
// expects an interface object.
HostString::HostString(const std::string& initial) : vtbl(kStringTable), text(initial) {}

HostTransport::HostTransport() : vtbl(kTransportTable) {}

} // namespace aaxhost
