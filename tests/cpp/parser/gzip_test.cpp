/*
 * Checks gzip handling. is_gzip recognises the gzip header, and gunzip_at_most inflates one member
 * or several concatenated ones but stops once the output passes the limit. Damaged or cut data
 * give a parse error. Test input is made with zlib's deflate in gzip mode.
 */
#include "parser/gzip.h"

#include <string>

#include <gtest/gtest.h>
#include <zlib.h>

namespace trelvanic_parser {
inline namespace TRELVANIC_TEST_LOCAL {

// `text` as one gzip member.
std::string gzip(const std::string& text) {
  z_stream z{};
  // 16 + MAX_WBITS makes deflate write a gzip header and trailer. The output is sized by
  // deflateBound so that one Z_FINISH call ends the stream.
  EXPECT_EQ(deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::string out(deflateBound(&z, text.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Wraps the bytes in a TextSource, the input that gunzip_at_most reads from.
Result<std::string> inflate(const std::string& data, uint64_t limit) {
  TextSource source(data);
  return gunzip_at_most(source, limit);
}

TEST(Gzip, InflatesOneMemberAndConcatenatedMembers) {
  const std::string a = "Prefix(:=<http://x/>)\n", b = "Ontology(<http://x/o>)\n";
  EXPECT_TRUE(is_gzip(gzip(a)));
  EXPECT_FALSE(is_gzip(a));
  EXPECT_FALSE(is_gzip("\x1f"));
  EXPECT_EQ(*inflate(gzip(a), 1000), a);
  EXPECT_EQ(*inflate(gzip(a) + gzip(b), 1000), a + b);
  // An empty member with a zero limit inflates to the empty string.
  EXPECT_EQ(*inflate(gzip(""), 0), "");
}

TEST(Gzip, StopsAtTheLimitOfTheInflatedBytes) {
  // 64 MiB of one byte compress to about 64 KiB: inflating stops one byte
  // past the limit instead of filling memory.
  const std::string bomb = gzip(std::string(std::size_t{64} << 20, 'a'));
  ASSERT_LT(bomb.size(), std::size_t{1} << 20);
  auto r = inflate(bomb, 1 << 20);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "parse error: input size 1048577 exceeds limit of 1048576 bytes");
  // Exactly at the limit is within it.
  const std::string text(4096, 'b');
  EXPECT_EQ(inflate(gzip(text), 4096)->size(), 4096u);
  EXPECT_FALSE(inflate(gzip(text), 4095));
}

TEST(Gzip, DamagedOrCutDataIsAParseError) {
  const std::string good = gzip(std::string(10000, 'c') + "tail");
  std::string flipped = good;
  flipped[flipped.size() - 6] ^= 0x55;  // inside the CRC
  // Half a stream, a changed CRC and a bare header each fail with the same message prefix.
  for (const std::string& bad : {good.substr(0, good.size() / 2), flipped, std::string("\x1f\x8b")}) {
    auto r = inflate(bad, 1 << 20);
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.error().message().starts_with("parse error: invalid gzip data: ")) << r.error().message();
  }
}

}  // namespace
}  // namespace trelvanic_parser
