/*
 * Holds the printer models in one constant array and answers lookups by walking it from the top.
 * Several sales names can share a model id, so a search by id yields the first row of the group,
 * while a search by name can reach the others. Results are pointers into the array: they stay
 * valid for the whole run, and nobody frees them. Row order is therefore part of the behaviour,
 * and the model listing also relies on it when it turns a row pointer back into an index.
 */
#include "foundation/catalogue.h"

#include <cstring>
#include <iterator>

namespace {

// These are macros and not constants because MODEL and SOLD_AS join them to neighbouring string
// literals at compile time, which works with literals alone. The first row thus gets the short
// name "ZOLT K1001-A" and the description "ZOLT K1001-A Receipt Printer".
#define RECEIPT "Receipt Printer"
#define LABEL "Label Printer"
#define MOBILE "Mobile Printer"
#define RECEIPT_BOARD "Receipt Control Board"
#define LABEL_BOARD "Label Control Board"
#define LABEL_RECEIPT "Label/Receipt Printer"

// Short name and description are formed from vendor and model name, as a rule; SOLD_AS rows name
// the short name they are sold under. USB ids are 0: the USB port takes them from its description.
#define MODEL(id, vendor, name, kind, flags, dots) \
  {id, vendor, name, vendor " " name, vendor " " name " " kind, flags, dots, 0, 0}
// The short name and the start of the description are given separately because they can differ:
// K1003-C has the short name "Jaxtol K1003C" but the description "Jaxtol K1003-C Receipt Printer".
// The description must still begin with the short name, or with vendor and model name, and then a
// space; otherwise kind_of in the model listing returns the whole description instead of the kind.
#define SOLD_AS(id, vendor, name, short_name, description_name, kind, flags, dots) \
  {id, vendor, name, short_name, description_name " " kind, flags, dots, 0, 0}

// Keep the row that should speak for a model id ahead of its siblings, since the capability record
// and the listed features come from the first one. For 0x9601 that is V9601-A with flags 0x3; with
// V9601-B in front, the flags taken for the id would be 0x1. The last two numbers of a row are
// class flags and dots per line: 576 dots at the default 8 dots per mm make a print width of 72
// mm.
constexpr model_entry catalogue[] = {
    MODEL(0x1001, "ZOLT", "K1001-A", RECEIPT, 0x201, 576),
    MODEL(0x1001, "Pelvo", "K1001-B", RECEIPT, 0x201, 576),
    MODEL(0x1001, "Tranik", "K1001-C", RECEIPT, 0x201, 576),
    MODEL(0x1001, "Vostel", "K1001-D", RECEIPT, 0x201, 576),
    MODEL(0x1001, "Ebrun", "K1001-E", RECEIPT, 0x201, 576),
    MODEL(0x1001, "ZOLT", "K1001-F", RECEIPT, 0x201, 576),
    MODEL(0x1001, "Quillan", "K1001-G", RECEIPT, 0x201, 576),
    MODEL(0x1002, "ZOLT", "K1002-A", RECEIPT, 0x201, 576),
    MODEL(0x1002, "Vostel", "K1002-B", RECEIPT, 0x201, 576),
    MODEL(0x1002, "Dorvik", "K1002-C", RECEIPT, 0x201, 576),
    MODEL(0x1002, "Tranik", "K1002-D", RECEIPT, 0x201, 576),
    MODEL(0x1002, "Ebrun", "K1002-E", RECEIPT, 0x201, 576),
    MODEL(0x1002, "ZOLT", "K1002-F", RECEIPT, 0x201, 576),
    MODEL(0x1002, "Humbra", "K1002-G", RECEIPT, 0x201, 576),
    MODEL(0x1003, "ZOLT", "K1003-A", RECEIPT, 0x201, 576),
    MODEL(0x1003, "Vostel", "K1003-B", RECEIPT, 0x201, 576),
    SOLD_AS(0x1003, "Jaxtol", "K1003-C", "Jaxtol K1003C", "Jaxtol K1003-C", RECEIPT, 0x201, 576),
    MODEL(0x1003, "Ebrun", "K1003-D", RECEIPT, 0x201, 576),
    MODEL(0x1003, "ZOLT", "K1003-E", RECEIPT, 0x201, 576),
    MODEL(0x1003, "Humbra", "K1003-F", RECEIPT, 0x201, 576),
    MODEL(0x1003, "Quillan", "K1003-G", RECEIPT, 0x201, 576),
    SOLD_AS(0x1006, "Jaxtol", "K1006-A", "Jaxtol K1006A", "Jaxtol K1006-A", RECEIPT, 0x201, 576),
    MODEL(0x1011, "ZOLT", "K1011-A", RECEIPT, 0x401, 384),
    MODEL(0x1011, "Dorvik", "K1011-B", RECEIPT, 0x401, 384),
    MODEL(0x1011, "Tranik", "K1011-C", RECEIPT, 0x401, 384),
    MODEL(0x1011, "Ebrun", "K1011-D", RECEIPT, 0x401, 384),
    MODEL(0x1011, "ZOLT", "K1011-E", RECEIPT, 0x401, 384),
    MODEL(0x1013, "ZOLT", "K1013-A", RECEIPT, 0x401, 384),
    MODEL(0x1013, "ZOLT", "K1013-B", RECEIPT, 0x401, 384),
    MODEL(0x1013, "ZOLT", "K1013-C", RECEIPT, 0x401, 384),
    MODEL(0x1012, "ZOLT", "K1012-A", RECEIPT, 0x401, 384),
    MODEL(0x1021, "ZOLT", "K1021-A", RECEIPT, 0x401, 432),
    MODEL(0x1101, "ZOLT", "K1101-A", RECEIPT, 0x401, 384),
    MODEL(0x1101, "ZOLT", "K1101-B", RECEIPT, 0x401, 384),
    MODEL(0x1101, "ZOLT", "K1101-C", RECEIPT, 0x401, 384),
    MODEL(0x1101, "Ebrun", "K1101-D", RECEIPT, 0x401, 384),
    MODEL(0x1101, "ZOLT", "K1101-E", RECEIPT, 0x401, 384),
    MODEL(0x1102, "ZOLT", "K1102-A", RECEIPT, 0x401, 576),
    MODEL(0x1102, "ZOLT", "N1102-B", LABEL, 0x401, 576),
    MODEL(0x1102, "Ebrun", "K1102-C", RECEIPT, 0x401, 576),
    MODEL(0x1102, "ZOLT", "K1102-D", RECEIPT, 0x401, 576),
    MODEL(0x1102, "ZOLT", "K1102-E", RECEIPT, 0x401, 576),
    MODEL(0x1104, "ZOLT", "K1104-A", RECEIPT, 0x401, 576),
    MODEL(0x1104, "Ebrun", "K1104-B", RECEIPT, 0x401, 576),
    MODEL(0x1131, "ZOLT", "K1131-A", RECEIPT, 0x401, 384),
    MODEL(0x1131, "Ebrun", "K1131-B", RECEIPT, 0x401, 384),
    MODEL(0x1151, "ZOLT", "K1151-A", RECEIPT, 0x401, 384),
    MODEL(0x1151, "Ebrun", "K1151-B", RECEIPT, 0x401, 384),
    MODEL(0x1151, "Ebrun", "K1151-B", RECEIPT, 0x401, 384),
    MODEL(0x1151, "Wenlo", "K1151-C", RECEIPT, 0x401, 384),
    MODEL(0x1103, "Ostrak", "W1103-A", MOBILE, 0x401, 384),
    MODEL(0x1103, "Ebrun", "W1103-B", MOBILE, 0x401, 384),
    MODEL(0x1191, "ZOLT", "K1191-A", RECEIPT, 0x401, 1680),
    MODEL(0x1191, "Ebrun", "K1191-B", RECEIPT, 0x401, 1680),
    MODEL(0x1541, "ZOLT", "B1541-A", RECEIPT_BOARD, 0x1101, 384),
    MODEL(0x1562, "ZOLT", "B1562-A", LABEL_BOARD, 0x1101, 384),
    MODEL(0x1562, "ZOLT", "B1562-B", LABEL_BOARD, 0x1101, 384),
    MODEL(0x1721, "ZOLT", "B1721-A", RECEIPT_BOARD, 0x101, 576),
    MODEL(0x1725, "ZOLT", "B1725-A", RECEIPT_BOARD, 0x101, 576),
    SOLD_AS(0x1955, "ZOLT", "B1955-A", "Ebrun B1955-A", "Ebrun B1955-A", RECEIPT_BOARD, 0x1, 576),
    SOLD_AS(0x1956, "ZOLT", "B1956-A", "Ebrun B1956-A", "Ebrun B1956-A", RECEIPT_BOARD, 0x1, 576),
    SOLD_AS(0x3102, "ZOLT", "N3102-A", "ZOLT 3102-A", "ZOLT 3102-A", LABEL, 0x2, 848),
    SOLD_AS(0x3103, "ZOLT", "N3103-A", "ZOLT 3103-A", "ZOLT 3103-A", LABEL, 0x2, 848),
    MODEL(0x3103, "ZOLT", "N3103-B", LABEL, 0x2, 848),
    MODEL(0x3103, "ZOLT", "N3103-C", LABEL, 0x2, 848),
    MODEL(0x3103, "ZOLT", "N3103-D", LABEL, 0x2, 848),
    SOLD_AS(0x3104, "ZOLT", "N3104-A", "ZOLT 3104-A", "ZOLT 3104-A", LABEL, 0x2, 848),
    SOLD_AS(0x3105, "ZOLT", "N3105-A", "ZOLT 3105-A", "ZOLT 3105-A", LABEL, 0x2, 848),
    MODEL(0x9601, "ZOLT", "V9601-A", LABEL_RECEIPT, 0x3, 384),
    MODEL(0x9601, "Fimbo", "V9601-B", LABEL_RECEIPT, 0x1, 384),
    MODEL(0x9601, "Ebrun", "V9601-C", LABEL_RECEIPT, 0x1, 384),
    MODEL(0x9601, "Dorvik", "V9601-D", LABEL_RECEIPT, 0x1, 384),
    MODEL(0x9601, "ZOLT", "V9601-E", LABEL_RECEIPT, 0x1, 384),
    MODEL(0x9601, "ZOLT", "V9601-F", LABEL_RECEIPT, 0x1, 384),
    MODEL(0x9602, "ZOLT", "V9602-A", LABEL_RECEIPT, 0x3, 576),
    MODEL(0x9602, "ZOLT", "V9602-B", LABEL_RECEIPT, 0x3, 576),
    MODEL(0x9602, "ZOLT", "V9602-C", LABEL_RECEIPT, 0x3, 576),
    MODEL(0x9602, "Fimbo", "V9602-D", LABEL_RECEIPT, 0x1, 576),
    MODEL(0x9602, "Ebrun", "V9602-E", LABEL_RECEIPT, 0x1, 576),
    MODEL(0x9602, "Dorvik", "V9602-F", LABEL_RECEIPT, 0x1, 576),
    MODEL(0x9603, "ZOLT", "N9603-A", LABEL, 0x2, 864),
    MODEL(0x9603, "ZOLT", "N9603-B", LABEL, 0x2, 864),
    MODEL(0x9603, "ZOLT", "N9603-C", LABEL, 0x2, 864),
    MODEL(0x2042, "ZOLT", "N2042-A", LABEL, 0x38, 864),
    MODEL(0x3001, "ZOLT", "N3001-A", LABEL, 0x2, 864),
    MODEL(0x3001, "ZOLT", "N3001-B", LABEL, 0x2, 864),
    MODEL(0x3001, "ZOLT", "N3001-C", LABEL, 0x2, 864),
    MODEL(0x3001, "ZOLT", "N3001-D", LABEL, 0x2, 864),
    MODEL(0x3001, "ZOLT", "N3001-E", LABEL, 0x2, 864),
    MODEL(0x3001, "ZOLT", "N3001-F", LABEL, 0x2, 864),
    MODEL(0x3001, "ZOLT", "N3001-G", LABEL, 0x2, 864),
    MODEL(0x3001, "ZOLT", "N3001-H", LABEL, 0x2, 864),
    MODEL(0x3001, "ZOLT", "N3001-I", LABEL, 0x2, 864),
    MODEL(0x3108, "ZOLT", "N3108-A", LABEL, 0x2, 864),
    MODEL(0x3108, "ZOLT", "N3108-B", LABEL, 0x2, 864),
    MODEL(0x3108, "ZOLT", "N3108-C", LABEL, 0x2, 864),
    MODEL(0x3108, "ZOLT", "N3108-D", LABEL, 0x2, 864),
    MODEL(0x3108, "ZOLT", "N3108-E", LABEL, 0x2, 864),
    MODEL(0x3108, "ZOLT", "N3108-F", LABEL, 0x2, 864),
    MODEL(0x3108, "ZOLT", "N3108-G", LABEL, 0x2, 864),
    MODEL(0x3108, "ZOLT", "N3108-H", LABEL, 0x2, 864),
    MODEL(0x3108, "ZOLT", "N3108-I", LABEL, 0x2, 864),
    MODEL(0x4001, "ZOLT", "V4001-A", LABEL_RECEIPT, 0x40, 576),
    MODEL(0x3201, "ZOLT", "V3201-A", LABEL_RECEIPT, 0x42, 576),
    MODEL(0x3201, "Rendal", "V3201-B", LABEL_RECEIPT, 0x42, 576),
    // The catch-all row takes part in every search like any other.
    {0xFFFFFFFFu, "Unknown", "unknown", "", "", 0xFFFFFFFFu, 0, 0, 0},
};

// The model listing sizes its array with catalogue_row_count but fills it by the real number of
// rows, so more rows than the constant says would be written past its end. Change the constant
// together with the rows.
static_assert(std::size(catalogue) == zolt::catalogue_row_count, "the catalogue has 106 rows");

}  // namespace

// The id 0xFFFFFFFF matches the catch-all row, so a caller passing it gets a row with 0 dots per
// line and not null.
extern "C" const model_entry *model_find_by_id(uint32_t model_id) noexcept {
  for (const model_entry &row : catalogue) {
    if (row.model_id == model_id) return &row;
  }
  return nullptr;
}

extern "C" const model_entry *model_find_by_name(const char *name) noexcept {
  // strcmp needs a real string, so a null name counts as not found.
  if (name == nullptr) return nullptr;
  for (const model_entry &row : catalogue) {
    // Letter case counts: "k1001-a" finds nothing, and the catch-all row answers to "unknown" but
    // not to its vendor text "Unknown". K1151-B stands in two rows, of which the first is found.
    if (std::strcmp(row.model_name, name) == 0) return &row;
  }
  return nullptr;
}

namespace zolt {
// The returned array is the catalogue itself and not a copy, so subtracting it from a found row
// gives that row's index. count may be null when just the start is wanted.
const model_entry *catalogue_rows(size_t *count) noexcept {
  if (count != nullptr) *count = std::size(catalogue);
  return catalogue;
}
}  // namespace zolt
