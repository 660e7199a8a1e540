#include "aquarium/FishRoster.h"

// PLACEHOLDER until the fish roster exists.

FishRoster::FishRoster(OceanWorld* world) : m_world(world) { }

void FishRoster::ScanAndLoad(IDirect3DDevice9*) { }

void FishRoster::SetEnabledList(const int32_t*, int) { }

void FishRoster::Update(const UserCamera&, const CollisionObject&) { }

void FishRoster::DropFood(IDirect3DDevice9*, const UserCamera&) { }
