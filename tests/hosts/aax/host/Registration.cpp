/*
 * Records what a module declares while it registers, and reads it back from the fake host's call
 * log. The constructor defines the host's classes and hooks slot 16 of every component descriptor
 * version so that each process procedure gets an id from 100 up, kept in mProcedureIds in call
 * order. Register runs the module's registration against the host object. Dump and Components then
 * walk host.calls in order. Both count slot-16 calls to pair each with its id, so they rely on the
 * id list and the log growing in the same order.
 */
#include "tests/hosts/aax/host/Registration.h"

#include <cstdio>
#include <map>
#include <sstream>

namespace aaxhost {

namespace {

std::string Hex(uint32_t v)
{
  // Sixteen bytes fit "0x", eight hex digits and the terminator, which is 11 characters.
  char text[16];
  std::snprintf(text, sizeof(text), "0x%08X", v);
  return text;
}

// A four-character code shown as its letters when they are all printable.
std::string Code(uint32_t v)
{
  std::string s = Hex(v);
  std::string letters;
  // Bytes are read most significant first, so 0x41424344 gives "0x41424344 'ABCD'".
  for (int shift = 24; shift >= 0; shift -= 8)
  {
    const char c = static_cast<char>((v >> shift) & 0xFF);
    // Any byte outside printable ASCII, such as a zero byte, returns the hex form alone. Bytes
    // above 0x7F are rejected whether char is signed, where they turn negative, or unsigned.
    if (c < 0x20 || c > 0x7E)
      return s;
    letters += c;
  }
  return s + " '" + letters + "'";
}

// A null pointer argument prints as null, so it is told apart from an empty string.
std::string Quoted(const Arg& a) { return a.p ? "\"" + a.text + "\"" : "null"; }

// rfind anchored at position 0 is a prefix test, so "ComponentDescriptor" matches V1, V2 and V3.
bool Is(const Call& c, const char* prefix) { return c.iface.rfind(prefix, 0) == 0; }

// Treats the interface pointer as a Face and returns the object that owns it. Null stays null.
FakeObject* OwnerOf(const void* face) { return face ? static_cast<const Face*>(face)->owner : nullptr; }

} // namespace

void DefineHostClasses(FakeHost& host)
{
  host.DefineClass(ids::CollectionClass, "collection", {"Collection", "PluginDefinition"});
  host.DefineClass(ids::EffectDescriptorClass, "effect", {"EffectDescriptorV1", "EffectDescriptorV2"});
  host.DefineClass(ids::ComponentDescriptorClass, "component",
                   {"ComponentDescriptorV1", "ComponentDescriptorV2", "ComponentDescriptorV3"});
  host.DefineClass(ids::PropertyMapClass, "map", {"PropertyMapV1", "PropertyMapV2", "PropertyMapV3"});
  host.DefineClass(ids::HostServicesClass, "services", {"HostServicesV1", "HostServicesV2", "HostServicesV3"});
}

int32_t DeclaredComponent::Property(int32_t id, int32_t absent) const
{
  for (const auto& p : properties)
    if (p.first == id)
      return p.second;
  return absent;
}

uint32_t DeclaredComponent::FieldCount() const
{
  uint32_t n = 0;
  for (const DeclaredField& f : fields)
    n = f.index + 1 > n ? f.index + 1 : n;
  return n;
}

RegistrationHost::RegistrationHost(bool withFactory)
    : hostObject(host.Make("host",
                           withFactory ? std::initializer_list<const char*>{"ComponentFactory"}
                                       : std::initializer_list<const char*>{}))
{
  DefineHostClasses(host);
  // Process procedures get ids from 100 on; the id goes out through the plug-in's pointer
  // (valid only during the call), so the host keeps its own copy.
  for (const char* face : {"ComponentDescriptorV1", "ComponentDescriptorV2", "ComponentDescriptorV3"})
    host.SetHook(face, 16, [this](Call& c) -> int64_t {
      // The first procedure gets 100 and the second 101. The id is taken from the list's size
      // before the push.
      const uint32_t id = 100 + static_cast<uint32_t>(mProcedureIds.size());
      mProcedureIds.push_back(id);
      // The id is written only when the fifth argument yields a pointer. The host's own copy is
      // kept either way.
      if (uint32_t* out = c.args[4].As<uint32_t>())
        *out = id;
      return 0;
    });
}

int32_t RegistrationHost::Register(const AaxModule& module)
{
  // Cleared first so that a definition from an earlier Register does not carry over into this
  // call's result.
  definition = nullptr;
  return module.RegisterPlugin(hostObject.Unknown(), &definition);
}

std::string RegistrationHost::NameOf(const void* face) const
{
  FakeObject* o = OwnerOf(face);
  if (!o)
    return "null";
  // Numbers an object by its position among objects with the same label, so the second map made
  // prints as "map 2".
  const std::vector<FakeObject*> all = host.AllMade(o->Label());
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i] == o)
      return o->Label() + " " + std::to_string(i + 1);
  return o->Label();
}

std::string RegistrationHost::Dump() const
{
  std::ostringstream out;
  size_t procedures = 0;
  for (const Call& c : host.calls)
  {
    // Slots 0 to 2 and QueryInterface calls are skipped, leaving only the module's declaring
    // operations.
    if (c.slot < 3 || c.iface == "QueryInterface")
      continue;
    const auto& a = c.args;
    std::string self = NameOf(c.object->Unknown());
    std::string line;
    if (Is(c, "Collection"))
    {
      switch (c.slot)
      {
        case 7: line = "register effect " + Quoted(a[0]) + " " + NameOf(a[1].p); break;
        case 8: line = "manufacturer " + Quoted(a[0]); break;
        case 9: line = "package name " + Quoted(a[0]); break;
        case 10: line = "package version " + Hex(static_cast<uint32_t>(a[0].i)); break;
        case 11: line = "properties " + NameOf(a[0].p); break;
        default: line = "slot " + std::to_string(c.slot); break;
      }
    }
    else if (Is(c, "EffectDescriptor"))
    {
      switch (c.slot)
      {
        case 3: line = "add " + NameOf(a[0].p); break;
        case 4: line = "name " + Quoted(a[0]); break;
        case 5: line = "category " + Hex(static_cast<uint32_t>(a[0].i)); break;
        case 7: line = std::string("procedure kind ") + std::to_string(a[1].i) + (a[0].p ? "" : " (null)"); break;
        case 8: line = "properties " + NameOf(a[0].p); break;
        default: line = "slot " + std::to_string(c.slot); break;
      }
    }
    else if (Is(c, "ComponentDescriptor"))
    {
      // The field number comes from the first argument. Calls with no arguments get no prefix.
      const std::string field = a.empty() ? "" : "field " + std::to_string(a[0].i) + " ";
      switch (c.slot)
      {
        case 5: line = field + "audio in"; break;
        case 6: line = field + "audio out"; break;
        case 7: line = field + "buffer length"; break;
        case 9: line = field + "context field"; break;
        case 10: line = field + "side-chain in"; break;
        case 11:
          line = field + "data-in port " + std::to_string(a[1].i) + " bytes option " + std::to_string(a[2].i);
          break;
        case 12: line = field + "aux output stem " + Hex(static_cast<uint32_t>(a[1].i)) + " " + Quoted(a[2]); break;
        case 13:
          line = field + "private data " + std::to_string(a[1].i) + " bytes option " + std::to_string(a[2].i);
          break;
        case 15:
          line = field + "MIDI node type " + std::to_string(a[1].i) + " " + Quoted(a[2]) + " mask " +
              Hex(static_cast<uint32_t>(a[3].i));
          break;
        case 16:
          // The count of slot-16 calls seen so far picks the matching host id. If there are more
          // calls than recorded ids, it shows 0.
          line = std::string("native process procedure") + (a[0].p ? "" : " (null)") + " " + NameOf(a[1].p) +
              (a[2].p ? " with init" : "") + (a[3].p ? " with background" : "") + " -> id " +
              std::to_string(procedures < mProcedureIds.size() ? mProcedureIds[procedures] : 0);
          ++procedures;
          break;
        case 18: line = field + "meters " + std::to_string(a[2].i); break;
        default: line = "slot " + std::to_string(c.slot); break;
      }
    }
    else if (Is(c, "PropertyMap"))
    {
      switch (c.slot)
      {
        case 4: line = "property " + std::to_string(a[0].i) + " = " + Code(static_cast<uint32_t>(a[1].i)); break;
        case 5: line = "remove property " + std::to_string(a[0].i); break;
        case 9: line = "pointer property " + std::to_string(a[0].i); break;
        // Other property map slots are reads and produce no line at all.
        default: continue; // reads
      }
    }
    else
      continue;
    out << self << ": " << line << "\n";
  }
  return out.str();
}

const void* RegistrationHost::Procedure(int32_t kind) const
{
  // The first slot-7 call with that kind wins. Null when the kind was never registered.
  for (const Call& c : host.calls)
    if (Is(c, "EffectDescriptor") && c.slot == 7 && c.args[1].i == kind)
      return c.args[0].p;
  return nullptr;
}

std::vector<DeclaredComponent> RegistrationHost::Components() const
{
  std::map<FakeObject*, DeclaredComponent> byObject;
  size_t procedures = 0;
  for (const Call& c : host.calls)
  {
    if (!Is(c, "ComponentDescriptor"))
      continue;
    // operator[] creates an empty component the first time a descriptor object appears in the log.
    DeclaredComponent& d = byObject[c.object];
    const auto& a = c.args;
    auto add = [&](DeclaredField::Kind kind, uint32_t size = 0, int32_t node = -1) {
      // The first argument of each field call is the field index.
      d.fields.push_back({kind, static_cast<uint32_t>(a[0].i), size, node});
    };
    switch (c.slot)
    {
      case 5: add(DeclaredField::kAudioIn); break;
      case 6: add(DeclaredField::kAudioOut); break;
      case 7: add(DeclaredField::kBufferLength); break;
      case 9: add(DeclaredField::kContextField); break;
      case 10: add(DeclaredField::kSideChainIn); break;
      case 11: add(DeclaredField::kDataInPort, static_cast<uint32_t>(a[1].i)); break;
      case 13: add(DeclaredField::kPrivateData, static_cast<uint32_t>(a[1].i)); break;
      case 15: add(DeclaredField::kMIDINode, 0, static_cast<int32_t>(a[1].i)); break;
      case 18: add(DeclaredField::kMeters); break;
      case 16:
      {
        d.renderProcedure = a[0].p;
        d.procedureId = procedures < mProcedureIds.size() ? mProcedureIds[procedures] : 0;
        ++procedures;
        // Takes every slot-4 call on that map anywhere in the log, including additions made after
        // this procedure call.
        if (FakeObject* map = OwnerOf(a[1].p))
        {
          // The map's additions in order (the object only keeps the final values).
          for (const Call& m : host.calls)
            if (m.object == map && Is(m, "PropertyMap") && m.slot == 4)
              d.properties.emplace_back(static_cast<int32_t>(m.args[0].i), static_cast<int32_t>(m.args[1].i));
        }
        break;
      }
      default: break;
    }
  }
  // Only components the effect added count.
  std::vector<DeclaredComponent> out;
  // Output follows the order of the effect's add calls. A component added twice appears twice, and
  // descriptors never added are dropped.
  for (const Call& c : host.calls)
    if (Is(c, "EffectDescriptor") && c.slot == 3)
      if (FakeObject* o = OwnerOf(c.args[0].p); o && byObject.count(o))
        out.push_back(byObject[o]);
  return out;
}

} // namespace aaxhost
