// Capability records of the catalogue's models.
#pragma once

#include <cstdint>

#include "foundation/catalogue.h"
#include "zolt/zolt_helper.h"

extern "C" {
// Builds the record of a model id into *out (set to null first). PRT_ERR_UNKNOWN_MODEL for an id
// without a catalogue row, PRT_ERR_NO_MEMORY without memory.
int32_t model_capabilities_create(uint32_t model_id, model_capabilities **out) noexcept;
// PRT_ERR_HANDLE for a NULL record.
int32_t model_capabilities_free(model_capabilities *record) noexcept;
}

namespace zolt {
// The record of a catalogue row, written in place (no allocation).
void model_capabilities_fill(const model_entry &row, model_capabilities &record) noexcept;
}  // namespace zolt
