// The PC keyboard's keystroke table: what the BIOS delivers for each key and shift state.
#include "platform/terminal/bios_keys.h"

#include <array>
#include <cstddef>

namespace pc::terminal {

namespace {

struct KeyRow {
  uint16_t plain, shift, ctrl, alt;
};

// In the order of PcKey. The grey cursor keys deliver character 0, as the keyboard service
// that the programs call reports them.
constexpr std::array<KeyRow, 27> kKeys = {{
    {0x3B00, 0x5400, 0x5E00, 0x6800},  // F1
    {0x3C00, 0x5500, 0x5F00, 0x6900},  // F2
    {0x3D00, 0x5600, 0x6000, 0x6A00},  // F3
    {0x3E00, 0x5700, 0x6100, 0x6B00},  // F4
    {0x3F00, 0x5800, 0x6200, 0x6C00},  // F5
    {0x4000, 0x5900, 0x6300, 0x6D00},  // F6
    {0x4100, 0x5A00, 0x6400, 0x6E00},  // F7
    {0x4200, 0x5B00, 0x6500, 0x6F00},  // F8
    {0x4300, 0x5C00, 0x6600, 0x7000},  // F9
    {0x4400, 0x5D00, 0x6700, 0x7100},  // F10
    {0x8500, 0x8700, 0x8900, 0x8B00},  // F11
    {0x8600, 0x8800, 0x8A00, 0x8C00},  // F12
    {0x4700, 0x4700, 0x7700, 0x9700},  // Home
    {0x4800, 0x4800, 0x8D00, 0x9800},  // Up
    {0x4900, 0x4900, 0x8400, 0x9900},  // PgUp
    {0x4B00, 0x4B00, 0x7300, 0x9B00},  // Left
    {0x4C00, 0x4C00, 0x8F00, 0x0000},  // Centre (keypad 5)
    {0x4D00, 0x4D00, 0x7400, 0x9D00},  // Right
    {0x4F00, 0x4F00, 0x7500, 0x9F00},  // End
    {0x5000, 0x5000, 0x9100, 0xA000},  // Down
    {0x5100, 0x5100, 0x7600, 0xA100},  // PgDn
    {0x5200, 0x5200, 0x9200, 0xA200},  // Ins
    {0x5300, 0x5300, 0x9300, 0xA300},  // Del
    {0x0F09, 0x0F00, 0x9400, 0xA500},  // Tab
    {0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},  // Enter
    {0x0E08, 0x0E08, 0x0E7F, 0x0E00},  // Backspace
    {0x011B, 0x011B, 0x011B, 0x0100},  // Esc
}};

// Scan codes of the US layout for the printable characters 32 to 126.
constexpr std::array<uint8_t, 95> kPrintableScan = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //   ! " # $ % & '
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ( ) * + , - . /
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 0 1 2 3 4 5 6 7
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 8 9 : ; < = > ?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ A B C D E F G
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // H I J K L M N O
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // P Q R S T U V W
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // X Y Z [ \ ] ^ _
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // ` a b c d e f g
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // h i j k l m n o
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // p q r s t u v w
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // x y z { | } ~
};

uint16_t Keystroke(uint8_t scan, uint8_t ch) {
  return static_cast<uint16_t>(scan << 8 | ch);
}

}  // namespace

uint16_t BiosKey(PcKey key, unsigned mods) {
  const KeyRow& row = kKeys[static_cast<size_t>(key)];
  if (mods & kModAlt) return row.alt;
  if (mods & kModCtrl) return row.ctrl;
  if (mods & kModShift) return row.shift;
  return row.plain;
}

uint16_t BiosChar(uint8_t ch, bool alt) {
  switch (ch) {
    case 8:
    case 127:
      return BiosKey(PcKey::Backspace, alt ? unsigned{kModAlt} : 0u);
    case 9:
      return BiosKey(PcKey::Tab, alt ? unsigned{kModAlt} : 0u);
    case 10:
    case 13:
      return BiosKey(PcKey::Enter, alt ? unsigned{kModAlt} : 0u);
    case 27:
      return BiosKey(PcKey::Esc, alt ? unsigned{kModAlt} : 0u);
    default:
      break;
  }
  if (ch < 32) {
    // Ctrl with a letter or one of @ \ ] ^ _ ; the BIOS has nothing for Ctrl-Alt with them.
    if (alt) return 0;
    if (ch == 0) return Keystroke(0x03, 0);  // Ctrl-2 gives 0 and scan code 3
    if (ch <= 26) return Keystroke(kPrintableScan['A' - 32 + ch - 1], ch);
    constexpr uint8_t kScan[4] = {0x2B, 0x1B, 0x07, 0x0C};  // Ctrl-\ ] ^ _
    return Keystroke(kScan[ch - 28], ch);
  }
  if (ch > 126) return 0;
  const uint8_t scan = kPrintableScan[ch - 32];
  if (!alt) return Keystroke(scan, ch);
  if (ch == ' ') return Keystroke(scan, ' ');
  // Alt with the digit row gives its own scan codes (Alt-1 is 120 ... Alt-= is 131).
  if (scan >= 0x02 && scan <= 0x0D) return Keystroke(static_cast<uint8_t>(scan + 0x76), 0);
  return Keystroke(scan, 0);
}

}  // namespace pc::terminal
