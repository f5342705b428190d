// PackBits compression of raster rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "image/packbits.h"
#include "support/bytes.h"

namespace {

using zolt::test::bytes;
using zolt::test::hex;

bytes pack(const bytes &rows, uint32_t bytes_per_row) {
  bytes out(rows.size() * 2 + 1, 0xEE);
  uint32_t count = 0;
  EXPECT_EQ(packbits_rows(rows.data(), bytes_per_row, static_cast<uint32_t>(rows.size() / bytes_per_row), out.data(),
                          &count),
            PRT_OK);
  EXPECT_LE(count, rows.size() * 2);
  EXPECT_EQ(out[rows.size() * 2], 0xEE) << "wrote past twice the input";
  out.resize(count);
  return out;
}

// Decodes a whole stream; fails the test on a malformed piece.
bytes unpack(const bytes &packed) {
  bytes out;
  for (size_t i = 0; i < packed.size();) {
    const uint8_t header = packed[i++];
    if (header <= 127) {
      EXPECT_LE(i + header + 1, packed.size());
      out.insert(out.end(), packed.begin() + static_cast<long>(i), packed.begin() + static_cast<long>(i + header + 1));
      i += header + 1;
    } else {
      EXPECT_NE(header, 0x80) << "not a piece this encoder makes";
      EXPECT_LT(i, packed.size());
      out.insert(out.end(), 257 - header, packed[i++]);
    }
  }
  return out;
}

TEST(PackBits, RowExamples) {
  struct packbits_case {
    const char *row;
    const char *packed;
  };
  const packbits_case cases[] = {
      {"05 05 07", "FF 05 00 07"},
      {"01 02 03 03 03 04", "01 01 02 FE 03 00 04"},
      {"01 02 02 03 04", "00 01 FF 02 01 03 04"},
      // The last two bytes equal each other: one literal takes the whole tail.
      {"01 02 03 03", "03 01 02 03 03"},
      {"03 03", "FF 03"},
      {"07", "00 07"},
      // A run followed by one different byte: a repeat piece, then a one-byte literal.
      {"09 09 09 09 01", "FD 09 00 01"},
      {"01 02 03", "02 01 02 03"},
      {"04 04 04 04", "FD 04"},
  };
  for (const packbits_case &c : cases) {
    const bytes row = hex(c.row);
    EXPECT_EQ(zolt::test::to_hex(pack(row, static_cast<uint32_t>(row.size()))), zolt::test::to_hex(hex(c.packed)))
        << c.row;
  }
}

TEST(PackBits, RowsAreEncodedOneByOne) {
  // The run of 07 does not continue into the next row.
  EXPECT_EQ(pack(hex("05 05 07 07 07 07"), 3), hex("FF 05 00 07 FE 07"));
  EXPECT_EQ(pack(hex("AA BB"), 1), hex("00 AA 00 BB"));
  uint32_t count = 99;
  EXPECT_EQ(packbits_rows(nullptr, 0, 5, nullptr, &count), PRT_OK);
  EXPECT_EQ(count, 0u);
}

// The row walk step by step as the command set describes it (rows of at most 128 bytes).
bytes reference_encoding(const bytes &row) {
  bytes out;
  const auto literal = [&](size_t from, size_t to) {  // bytes from..to inclusive
    out.push_back(static_cast<uint8_t>(to - from));
    for (size_t i = from; i <= to; ++i) out.push_back(row[i]);
  };
  const auto repeat = [&](size_t from, size_t to) {
    out.push_back(static_cast<uint8_t>(256 - (to - from)));
    out.push_back(row[from]);
  };
  const size_t w = row.size();
  if (w == 1) {
    literal(0, 0);
    return out;
  }
  size_t s = 0;
  uint8_t c = row[0];
  bool run = false;
  for (size_t i = 1; i < w; ++i) {
    const bool last = i == w - 1;
    bool found_literal = false;
    bool closed_run = false;
    if (row[i] == c && !run) {
      run = true;
      if (s < i - 1) {
        found_literal = true;
        if (!last) {
          literal(s, i - 2);
          s = i - 1;
        }
      }
    } else if (row[i] != c && run) {
      repeat(s, i - 1);
      run = false;
      closed_run = true;
      s = i;
    }
    if (last) {
      if (found_literal) {
        literal(s, w - 1);
      } else if (closed_run) {
        literal(i, i);
      } else if (run) {
        repeat(s, w - 1);
      } else {
        literal(s, w - 1);
      }
    }
    if (!run) c = row[i];
  }
  return out;
}

TEST(PackBits, SameAsTheStepByStepWalk) {
  std::mt19937 random(3);
  for (int trial = 0; trial < 5000; ++trial) {
    bytes row(1 + random() % 128);
    const uint32_t symbols = 1 + random() % 4;
    for (uint8_t &b : row) b = static_cast<uint8_t>(random() % symbols);
    ASSERT_EQ(zolt::test::to_hex(pack(row, static_cast<uint32_t>(row.size()))),
              zolt::test::to_hex(reference_encoding(row)))
        << zolt::test::to_hex(row);
  }
}

TEST(PackBits, WideRowsStayValidAndWithinTwiceTheInput) {
  std::mt19937 random(7);
  for (uint32_t width : {1u, 2u, 127u, 128u, 129u, 300u, 1000u}) {
    for (int pattern = 0; pattern < 4; ++pattern) {
      bytes rows(width * 3);
      for (size_t i = 0; i < rows.size(); ++i) {
        switch (pattern) {
          case 0: rows[i] = 0; break;                                          // one long run
          case 1: rows[i] = static_cast<uint8_t>(i); break;                    // one long literal
          case 2: rows[i] = static_cast<uint8_t>(random() % 3); break;         // short runs and literals
          default: rows[i] = static_cast<uint8_t>((i / 2) % 2 == 0 ? 1 : i);   // pairs between singles
        }
      }
      EXPECT_EQ(unpack(pack(rows, width)), rows) << width << " pattern " << pattern;
    }
  }
}

// Rows built in place rely on this bound (room is kept for it), so it is checked over every row of up
// to 9 bytes of three values and over random and adversarial rows up to 128 bytes.
TEST(PackBits, NoRowEncodesBeyondItsBound) {
  const auto check = [](const bytes &row) {
    bytes out(row.size() * 2 + 2);
    uint32_t count = 0;
    packbits_rows(row.data(), static_cast<uint32_t>(row.size()), 1, out.data(), &count);
    EXPECT_LE(count, zolt::packbits_row_bound(row.size())) << zolt::test::to_hex(row);
    return count;
  };
  for (uint32_t width = 1; width <= 9; ++width) {
    uint32_t combinations = 1;
    for (uint32_t i = 0; i < width; ++i) combinations *= 3;
    for (uint32_t n = 0; n < combinations; ++n) {
      bytes row;
      for (uint32_t i = 0, v = n; i < width; ++i, v /= 3) row.push_back(static_cast<uint8_t>(v % 3));
      check(row);
    }
  }
  std::mt19937 random(11);
  uint64_t worst = 0;
  for (uint32_t width = 10; width <= 128; ++width) {
    for (int trial = 0; trial < 200; ++trial) {
      bytes row(width);
      for (uint8_t &b : row) b = static_cast<uint8_t>(random() % 3);
      check(row);
    }
    bytes single_pair(width);  // a bb c dd ...
    for (uint32_t i = 0; i < width; ++i) single_pair[i] = static_cast<uint8_t>(i % 3 == 0 ? 1 + (i / 3) % 2 : 9);
    worst = std::max<uint64_t>(worst, check(single_pair) - width);
  }
  EXPECT_GT(worst, 40u) << "the adversarial rows do grow";
}

}  // namespace
