#pragma once
// TicketBoothRecord: the scene data the ticket booth (1) and its valuables scene (2) hand each
// other through Loading::gotoScene. Reference-counted: a scene holds the record it works on,
// and a hand-over lends the next scene one extra reference (handOver / adopt), so the record
// outlives the scene that sends it and is freed with the last scene that holds it.
#include <string>

#include "engine/base/Ref.h"

class TicketBoothRecord : public engine::Ref {
 public:
  static TicketBoothRecord* create(bool returned, const std::string& npcName) {
    auto* record = new TicketBoothRecord();
    record->returned = returned;
    record->npcName = npcName;
    record->autorelease();
    return record;
  }

  // The scene data for a switch: one reference travels with the pointer.
  void* handOver() {
    retain();
    return this;
  }
  // Takes the reference a hand-over lent; null data gives null.
  static engine::RefPtr<TicketBoothRecord> adopt(void* data) {
    engine::RefPtr<TicketBoothRecord> record(static_cast<TicketBoothRecord*>(data));
    if (data) static_cast<TicketBoothRecord*>(data)->release();
    return record;
  }

  bool returned = false;
  std::string npcName;
};
