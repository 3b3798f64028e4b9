/*
 * Owns packets and handler bindings. Binding creates one packet per id on first use and stores a
 * cloned handler under the parameter id. Marking sets the dirty flag of every packet bound to an
 * id, and sending fills each dirty packet through its handler and posts it through the controller.
 * Sending and filling need the pointers from Attach. Binding, marking and sending hold the owner
 * mutex, so a thread already inside one of them passes straight through.
 */
#include "aax-library/AAX_CPacketSender.h"

#include <cstring>

#include "aax-library/AAX_IEffectParameters.h"
#include "aax-library/AAX_IParameter.h"
#include "aax-library/AAX_VController.h"

AAX_CPacketSender::AAX_CPacketSender() : mLock(new AAX_COwnerMutex) {}

AAX_CPacketSender::~AAX_CPacketSender()
{
  // Each packet is deleted once through mPackets, even when several bindings share it. The handler
  // clones are deleted through mHandlers.
  for (auto& p : mPackets)
    delete p.second;
  for (auto& h : mHandlers)
    delete h.second.second;
  mPackets.clear();
  mHandlers.clear();
  mLock.reset();
}

void AAX_CPacketSender::Attach(AAX_IController* controller, AAX_IEffectParameters* effectParameters)
{
  mController = controller;
  mEffectParameters = effectParameters;
}

AAX_CDataPacket* AAX_CPacketSender::Packet(int32_t id)
{
  auto it = mPackets.find(id);
  return it == mPackets.end() ? nullptr : it->second;
}

AAX_Result AAX_CPacketSender::BindPacket(AAX_CParamID identifier, int32_t packetId, const AAX_IPacketHandler& handler)
{
  AAX_COwnerMutexGuard guard(*mLock);
  // A binding without a packet would be dereferenced by marking and sending.
  if (packetId < 0)
    return AAX_ERROR_INVALID_ARGUMENT;
  // operator[] inserts a null slot for a new id, so every binding of that id shares one packet.
  AAX_CDataPacket*& packet = mPackets[packetId];
  if (!packet)
    packet = new AAX_CDataPacket(packetId);
  // multimap insertion keeps equal keys in insertion order
  mHandlers.emplace(identifier ? identifier : "", std::make_pair(packet, handler.Clone()));
  return AAX_SUCCESS;
}

AAX_Result AAX_CPacketSender::MarkPacketsForParameter(AAX_CParamID identifier, bool dirty)
{
  AAX_COwnerMutexGuard guard(*mLock);
  auto range = mHandlers.equal_range(identifier ? identifier : "");
  for (auto it = range.first; it != range.second; ++it)
    it->second.first->SetDirty(dirty);
  return AAX_SUCCESS;
}

AAX_Result AAX_CPacketSender::SendMarkedPackets()
{
  AAX_COwnerMutexGuard guard(*mLock);
  AAX_Result result = AAX_SUCCESS;
  // Bindings are visited in key order. A packet bound under several entries is filled and posted
  // only by the first entry that finds it dirty, because the flag is then cleared.
  for (auto& entry : mHandlers)
  {
    AAX_CDataPacket* packet = entry.second.first;
    if (!packet->IsDirty())
      continue;
    if (entry.second.second->Fill(entry.first.c_str(), *packet) == AAX_SUCCESS)
    {
      // result keeps only the last post's outcome. A failed Fill posts nothing but still clears
      // the flag below.
      result = mController ? mController->PostPacket(static_cast<AAX_CFieldIndex>(packet->GetId()), packet->Data(),
                                                     static_cast<uint32_t>(packet->GetSize()))
                           : AAX_ERROR_NULL_OBJECT;
    }
    packet->SetDirty(false);
  }
  return result;
}

AAX_Result AAX_CPacketSender::FillPacketFromParameter(AAX_CParamID identifier, AAX_CDataPacket& packet) const
{
  if (!mEffectParameters)
    return AAX_ERROR_NULL_OBJECT;
  AAX_IParameter* parameter = nullptr;
  if (mEffectParameters->FindParameter(identifier, &parameter) != AAX_SUCCESS || !parameter)
    return AAX_ERROR_NULL_OBJECT;
  bool b = false;
  float f = 0.0f;
  int32_t i = 0;
  double d = 0.0;
  // The first accessor that accepts the parameter's value type decides the layout: bool becomes a
  // 4-byte int of 0 or 1, int32 and float take 4 bytes, and double takes 8.
  if (parameter->ValueAsBool(&b))
  {
    const int32_t v = b ? 1 : 0;
    std::memcpy(packet.ResizeData(4), &v, 4);
    packet.SetSize(4);
  }
  else if (parameter->ValueAsFloat(&f))
  {
    std::memcpy(packet.ResizeData(4), &f, 4);
    packet.SetSize(4);
  }
  else if (parameter->ValueAsInt32(&i))
  {
    std::memcpy(packet.ResizeData(4), &i, 4);
    packet.SetSize(4);
  }
  else if (parameter->ValueAsDouble(&d))
  {
    std::memcpy(packet.ResizeData(8), &d, 8);
    packet.SetSize(8);
  }
  else
  {
    return AAX_ERROR_NULL_OBJECT;
  }
  return AAX_SUCCESS;
}
