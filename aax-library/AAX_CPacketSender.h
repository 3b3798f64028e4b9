/*
 * Declares the packet types and the sender that ties parameter ids to packets. A packet is an id,
 * a dirty flag, a byte buffer and a separate size in use. Handlers are cloned into the sender,
 * which owns the packets and the clones and posts dirty packets through the controller.
 */
#pragma once

// Packets fed by parameters: marked dirty when a parameter changes, filled
// and posted to the host on request.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "aax-library/AAX_COwnerMutex.h"
#include "aax-library/AAX_IAutomationDelegate.h"

class AAX_IController;
class AAX_IEffectParameters;

class AAX_CDataPacket
{
public:
  // The buffer starts at 8 zero bytes while the size is 0, so a fill must set the size before a
  // post sends anything.
  explicit AAX_CDataPacket(int32_t id) : mPacketId(id), mBytes(8, 0) {}
  int32_t GetId() const { return mPacketId; }
  void SetDirty(bool dirty) { mDirty = dirty; }
  bool IsDirty() const { return mDirty; }
  int32_t GetSize() const { return mSize; }
  void SetSize(int32_t size) { mSize = size; }
  uint8_t* Data() { return mBytes.data(); }
  uint8_t* ResizeData(size_t size)
  {
    // Resizing keeps the existing bytes and zero-fills any growth. A previously returned pointer
    // may be invalid after the next resize.
    mBytes.resize(size, 0);
    return mBytes.data();
  }

private:
  int32_t mPacketId;
  // New packets start dirty, so the first send fills and posts them.
  bool mDirty = true;
  int32_t mSize = 0;
  std::vector<uint8_t> mBytes;
};

class AAX_IPacketHandler
{
public:
  virtual ~AAX_IPacketHandler() = default;
  // Cloning lets the sender keep its own copy, so the handler passed to BindPacket may be a
  // temporary.
  virtual AAX_IPacketHandler* Clone() const = 0;
  // Receives the bound parameter id and writes the bytes and size. Only AAX_SUCCESS leads to a
  // post.
  virtual AAX_Result Fill(AAX_CParamID identifier, AAX_CDataPacket& packet) const = 0;
};

class AAX_CPacketSender
{
public:
  AAX_CPacketSender();
  ~AAX_CPacketSender();
  AAX_CPacketSender(const AAX_CPacketSender&) = delete;
  AAX_CPacketSender& operator=(const AAX_CPacketSender&) = delete;

  void Attach(AAX_IController* controller, AAX_IEffectParameters* effectParameters);
  // A negative packet id is refused with -20043 and stores nothing.
  AAX_Result BindPacket(AAX_CParamID identifier, int32_t packetId, const AAX_IPacketHandler& handler);
  AAX_Result MarkPacketsForParameter(AAX_CParamID identifier, bool dirty);
  AAX_Result SendMarkedPackets();
  AAX_Result FillPacketFromParameter(AAX_CParamID identifier, AAX_CDataPacket& packet) const;

  size_t PacketCount() const { return mPackets.size(); }
  size_t BindingCount() const { return mHandlers.size(); }
  AAX_CDataPacket* Packet(int32_t id);

private:
  std::map<int32_t, AAX_CDataPacket*> mPackets;
  // Keyed by parameter id string, with null stored as empty. Each value pairs a packet shared with
  // mPackets and a handler clone owned here.
  std::multimap<std::string, std::pair<AAX_CDataPacket*, AAX_IPacketHandler*>> mHandlers;
  AAX_IController* mController = nullptr;
  AAX_IEffectParameters* mEffectParameters = nullptr;
  std::unique_ptr<AAX_COwnerMutex> mLock;
};
