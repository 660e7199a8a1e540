#pragma once
// The caps of the devices this layer makes: shader model 3 with hardware vertex processing, and
// exactly the fixed-function features the pipeline emulates.

#include "platform/d3d9/backend/RenderBackend.h"

#include <d3d9caps.h>

namespace platform::d3d9 {

void FillCaps(const RendererInfo& renderer, D3DDEVTYPE type, UINT adapter, D3DCAPS9* caps);

} // namespace platform::d3d9
