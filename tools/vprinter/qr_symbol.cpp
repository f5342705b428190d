/*
 * Builds QR symbols with libqrencode and works out, from a capacity table alone, which version a
 * number of bytes needs. build_qr() copies the library's symbol into one byte per module; on
 * failure it fills in the problem text and leaves modules at 0. Both functions clamp the level to
 * 0 to 3, the column order of the table, so they agree on what a level means.
 */
#include "vprinter/qr_symbol.h"

#include <qrencode.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace zolt::vprinter {

namespace {

// Data codewords of each version (1 to 40) at the levels L, M, Q and H.
constexpr uint16_t data_codewords[40][4] = {
    {19, 16, 13, 9},         {34, 28, 22, 16},        {55, 44, 34, 26},        {80, 64, 48, 36},
    {108, 86, 62, 46},       {136, 108, 76, 60},      {156, 124, 88, 66},      {194, 154, 110, 86},
    {232, 182, 132, 100},    {274, 216, 154, 122},    {324, 254, 180, 140},    {370, 290, 206, 158},
    {428, 334, 244, 180},    {461, 365, 261, 197},    {523, 415, 295, 223},    {589, 453, 325, 253},
    {647, 507, 367, 283},    {721, 563, 397, 313},    {795, 627, 445, 341},    {861, 669, 485, 385},
    {932, 714, 512, 406},    {1006, 782, 568, 442},   {1094, 860, 614, 464},   {1174, 914, 664, 514},
    {1276, 1000, 718, 538},  {1370, 1062, 754, 596},  {1468, 1128, 808, 628},  {1531, 1193, 871, 661},
    {1631, 1267, 911, 701},  {1735, 1373, 985, 745},  {1843, 1455, 1033, 793}, {1955, 1541, 1115, 845},
    {2071, 1631, 1171, 901}, {2191, 1725, 1231, 961}, {2306, 1812, 1286, 986}, {2434, 1914, 1354, 1054},
    {2566, 1992, 1426, 1096}, {2702, 2102, 1502, 1142}, {2812, 2216, 1582, 1222}, {2956, 2334, 1666, 1276},
};

}  // namespace

// Tries the versions upwards, so the first fit is the smallest. At level 0, 17 bytes need 4 + 8 +
// 136 = 148 bits and fit version 1 (19 * 8 = 152); 18 bytes need 156 and take version 2.
int qr_version_for_bytes(size_t size, int error_correction) {
  const int level = std::clamp(error_correction, 0, 3);
  for (int version = 1; version <= 40; ++version) {
    // Mode indicator, character count (8 bits up to version 9, 16 above), the bytes.
    const size_t bits = 4 + (version < 10 ? 8 : 16) + 8 * size;
    if (bits <= size_t{data_codewords[version - 1][level]} * 8) return version;
  }
  return 0;
}

qr_matrix build_qr(std::span<const uint8_t> data, int error_correction) {
  qr_matrix result;
  if (data.empty()) {
    result.problem = "no data";
    return result;
  }
  if (data.size() > 7089) {
    result.problem = "too much data for a QR code";
    return result;
  }
  const QRecLevel level = static_cast<QRecLevel>(std::clamp(error_correction, 0, 3));
  QRcode *code = nullptr;
  // Cleared so that an ERANGE seen after a failure comes from this call.
  errno = 0;
  // QRcode_encodeString() reads up to the first NUL, so data that holds one takes the call with an
  // explicit length.
  if (std::find(data.begin(), data.end(), uint8_t{0}) == data.end()) {
    const std::string text(data.begin(), data.end());
    code = QRcode_encodeString(text.c_str(), 0, level, QR_MODE_8, 1);
  } else {
    code = QRcode_encodeData(static_cast<int>(data.size()), data.data(), 0, level);
  }
  if (code == nullptr) {
    result.problem = errno == ERANGE ? "too much data for a QR code at this error correction level"
                                     : "the data cannot be encoded";
    return result;
  }
  const std::unique_ptr<QRcode, void (*)(QRcode *)> owned(code, QRcode_free);
  result.version = code->version;
  result.modules = code->width;
  const size_t count = static_cast<size_t>(code->width) * static_cast<size_t>(code->width);
  result.dark.resize(count);
  // The library keeps flags about the module's kind in the higher bits; only the lowest says dark.
  for (size_t i = 0; i < count; ++i) result.dark[i] = code->data[i] & 0x01;
  return result;
}

}  // namespace zolt::vprinter
