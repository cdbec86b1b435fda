// The door module's texts: Windows-1250 to UTF-8 against the C library's
// own table, the message of a result, XML escaping, and the bounds of a
// text.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "programs/door.h"
#include "tests/support/escape.h"

namespace {

std::string AsString(const DoorText& text) { return std::string(text.Bytes, text.Length); }

std::string Converted(const std::string& bytes) {
  DoorText text;
  ClearDoorText(text);
  AppendWin1250AsUtf8(text, reinterpret_cast<const uint8_t*>(bytes.data()),
                      static_cast<int32_t>(bytes.size()));
  return AsString(text);
}

// One byte by iconv, or "" where the code page defines no character.
std::string IconvOf(unsigned char byte) {
  iconv_t cd = iconv_open("UTF-8", "CP1250");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  char in[1] = {static_cast<char>(byte)};
  char out[8];
  char* src = in;
  size_t srcLeft = 1;
  char* dst = out;
  size_t dstLeft = sizeof out;
  size_t done = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  iconv_close(cd);
  if (done == static_cast<size_t>(-1)) return "";
  return std::string(out, sizeof out - dstLeft);
}

TEST(DoorText, EveryPrintableByteConvertsAsTheCodePageSays) {
  int undefined = 0;
  for (int b = 32; b < 256; b++) {
    if (b == 127) continue;
    SCOPED_TRACE(b);
    std::string expected = IconvOf(static_cast<unsigned char>(b));
    if (expected.empty()) {
      undefined++;
      expected = "\xEF\xBF\xBD";  // U+FFFD
    }
    EXPECT_EQ(Escape(Converted(std::string(1, static_cast<char>(b)))), Escape(expected));
  }
  // 0x81, 0x83, 0x88, 0x90, 0x98
  EXPECT_EQ(undefined, 5);
}

TEST(DoorText, ControlBytesNeverReachAMessage) {
  EXPECT_EQ(Converted(std::string("a\0b\tc\r\nd\x1A\x7F" "e", 11)), "a?b?c??d??e");
}

TEST(DoorText, TheVerdictsComeOutInUtf8) {
  EXPECT_EQ(Escape(Converted("HIBA: Id\xF5limit t\xFAll\xE9p\xE9s")),
            Escape("HIBA: Id\xC5\x91limit t\xC3\xBAll\xC3\xA9p\xC3\xA9s"));
  EXPECT_EQ(Escape(Converted("h\xE1romsz\xF6g")), Escape("h\xC3\xA1romsz\xC3\xB6g"));
}

TEST(DoorText, ATextStopsAtItsCapacityWithoutCuttingACharacter) {
  // 2047 ASCII bytes, then characters of two bytes: only whole ones fit.
  DoorText text;
  ClearDoorText(text);
  AppendDoorText(text, std::string(kDoorTextCapacity - 1, 'x').c_str());
  const uint8_t accents[] = {0xE1, 0xE1};
  AppendWin1250AsUtf8(text, accents, 2);
  EXPECT_EQ(text.Length, kDoorTextCapacity - 1);
  AppendDoorText(text, "yz");
  EXPECT_EQ(text.Length, kDoorTextCapacity);
  EXPECT_EQ(text.Bytes[kDoorTextCapacity - 1], 'y');
  EXPECT_EQ(DoorTextCStr(text)[kDoorTextCapacity], '\0');
}

TEST(DoorMessage, VerdictThenDetailAfterTheSeparator) {
  DoorText message;
  BuildDoorMessage(DoorFailure("TEST ERROR: Path too long", "a path is too long"), "\r\n",
                   message);
  EXPECT_EQ(Escape(AsString(message)), Escape("TEST ERROR: Path too long\r\na path is too long"));
  DoorResult correct = DoorFailure("HELYES", "");
  correct.Outcome = kDoorCorrect;
  BuildDoorMessage(correct, " - ", message);
  EXPECT_EQ(AsString(message), "HELYES");
}

TEST(DoorMessage, XmlMarkupBecomesEntities) {
  DoorText message;
  ClearDoorText(message);
  AppendDoorText(message, "a<b & \"c\"> d");
  DoorText xml;
  ClearDoorText(xml);
  AppendXmlEscaped(xml, message);
  EXPECT_EQ(AsString(xml), "a&lt;b &amp; &quot;c&quot;&gt; d");
}

}  // namespace
