#include "vprinter/qr_symbol.h"

#include <qrencode.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace zolt::vprinter {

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
  errno = 0;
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
  for (size_t i = 0; i < count; ++i) result.dark[i] = code->data[i] & 0x01;
  return result;
}

}  // namespace zolt::vprinter
